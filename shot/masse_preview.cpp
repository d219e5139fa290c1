/*
 * Strikes the cue ball on a private copy of the table, steps the simulation and turns what happens
 * up to the first contact into drawable lines. The stepping loop collects raw points in Line1,
 * Line2 and CircleLine and notes in is_wall how the path ended. DrawLines then runs last on every
 * exit: it splits the path into the approach and its final segment and brings the end segments to
 * a fixed length.
 */
#include "shot/masse_preview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/event_log.h"

namespace pool {

using namespace Maths;

Frame& MassePreview::GetFrameByShot(Frame& frame, Vec3 orient, float force, float X, float Y, bool is_masse) {
  Ball& cue = frame.Balls[0];
  // Only y is replaced before normalising, so a level (1, 0, 0) becomes about (0.447, 0.894, 0).
  if (is_masse) orient = vec_unit(Vec3(orient.x, 2, orient.z));
  const Vec3 s = vec_unit(vec_cross(Vec3(0, 1, 0), orient));
  const Vec3 t = vec_unit(vec_cross(s, orient));
  const Vec3 h = s * X + t * (0.6f * Y);
  const float k = is_masse ? force : 1.0f;
  cue.v = orient * 100.0f * (k * k);
  const float d = cue.d;
  // Speed follows the square of k and spin its fourth power: a masse force of 0.5 gives a quarter
  // of the speed and a sixteenth of the spin. A centre hit has h = 0 and gets no spin.
  cue.w = vec_abssq(h) != 0 ? vec_cross(orient, h) * 2 * 3 * 100 * (k * k) * (k * k) / d / d : Vec3();
  return frame;
}

void MassePreview::DrawCircle(const Vec3& center, float radius, int slice_num) {
  const int slices = std::clamp(slice_num, 6, 100);
  for (int i = 0; i <= slices; ++i) {
    // The modulo makes the last point repeat the first one exactly, which closes the circle
    // without a rounding gap.
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i % slices) / static_cast<float>(slices);
    CircleLine.push_back(center + Vec3(std::sin(angle) * radius, 0, std::cos(angle) * radius));
  }
}

void MassePreview::HideAimLines() {
  Line1.clear();
  Line2.clear();
  CircleLine.clear();
}

MasseLines MassePreview::DrawAimLines(const TableSetup& setup, Frame frame, Vec3 orient, float force, float X,
                                      float Y, bool is_masse, const MasseState& state) {
  PhysicsContext ctx(setup);
  // Kept from before the strike, because by the time a contact is reported the object ball in
  // frame may already have moved.
  const Frame start = frame;
  ctx.events.ClearAllEvents();
  HideAimLines();
  GetFrameByShot(frame, orient, force, X, Y, is_masse);
  frame.is_playing = true;
  Line1.push_back(frame.Balls[0].r + kLift);
  bool relaunch = is_masse;
  steps = 0;
  for (int n = kMaxSteps;;) {
    const std::vector<BallEvent> events = ctx.events.GetEventList();
    // Events are read before the stepped position is recorded, so the contact point enters Line1
    // ahead of where the cue ball stands after it. With n at 1 the run is on its last pass and
    // looks for no more contacts.
    if (n > 1 && !events.empty()) {
      const Ball& cue = frame.Balls[0];
      const BallEvent& ev = events.front();
      if (!cue.in_game || cue.r.y < -cue.d || ev._event == BALL_OUT) {
        // The cue ball went down first: the path ends at the pocket.
        is_wall = true;
        return DrawLines(state);
      }
      Line1.push_back(ev.pos2 + kLift);
      if (ev._event == BALL_WALL) {
        collision_pos = ev.pos2 + kLift;
        DrawCircle(collision_pos, kCircleRadius, kCircleSlices);
        if (state.wallLine) Line1.push_back(cue.r + kLift);
        is_wall = true;
        return DrawLines(state);
      }
      is_wall = false;
      const int m = ctx.events.BM_get_1st_ball_hit();
      if (m >= 0 && m < static_cast<int>(start.Balls.size())) {
        const Vec3 q = start.Balls[static_cast<size_t>(m)].r;
        Line2.push_back(q + kLift);
        // ev.v only gives the direction here; DrawLines sets the length.
        Line2.push_back(q + ev.v + kLift);
      }
      collision_pos = ev.pos2 + kLift;
      DrawCircle(collision_pos, kCircleRadius, kCircleSlices);
      // Allows just one more pass: it records the cue ball's position after the contact, steps
      // once and leaves with n at 0, so the last segment of Line1 is the deflection.
      n = 1;
    }
    Line1.push_back(frame.Balls[0].r + kLift);
    frame = frame.GetNextFrame(ctx);
    ++steps;
    // n is not reset, so the relaunched run shares the kMaxSteps budget with the curve before it.
    if (!frame.is_playing && relaunch) {
      // A curve that dies out before touching anything runs on straight, once.
      const Vec3 d = vec_unit(Line1[Line1.size() - 1] - Line1[Line1.size() - 2]);
      frame.Balls[0].v = d * kRelaunchSpeed;
      frame.is_playing = true;
      relaunch = false;
    }
    --n;
    if (n < 1 || !frame.is_playing) break;
  }
  return DrawLines(state);
}

MasseLines MassePreview::DrawLines(const MasseState& state) {
  MasseLines out;
  if (!state.masseBoost) return out;
  out.line2Enabled = state.guideLinesOn;
  out.slow = !Line2.empty();
  const float S = state.longline ? long_line : short_line;
  if (Line1.size() >= 2) {
    out.line3.resize(2);
    // The last segment starts on the point where line1 ends, so the two lines join.
    out.line3[0] = Line1[Line1.size() - 2];
    for (size_t i = 0; i < Line1.size(); ++i) {
      if (i + 1 < Line1.size()) {
        out.line1.push_back(Line1[i]);
        continue;
      }
      // A path that stopped at a cushion or pocket without the wall line keeps its true end point;
      // otherwise the last segment is stretched or cut to S, or dropped when the guide lines are
      // off.
      if (!(is_wall && !state.wallLine)) {
        Line1[i] = Line1[i - 1] + vec_unit(Line1[i] - Line1[i - 1]) * S;
        if (!state.guideLinesOn) {
          out.line3.clear();
          break;
        }
      }
      out.line3[1] = Line1[i];
    }
  }
  if (Line2.size() >= 2) {
    Line2.back() = Line2[Line2.size() - 2] + vec_unit(Line2.back() - Line2[Line2.size() - 2]) * S;
    out.line2 = Line2;
  }
  if (CircleLine.size() >= 2) out.circle = CircleLine;
  return out;
}

}  // namespace pool
