/*
 * Picks the computer's shot by geometry on a Frame. Both choices loop over candidate balls and six
 * pockets, place a ghost ball where the cue ball must be at contact, and discard blocked paths.
 * The stroke choice ranks by cut angle and then adds an aiming error; the ball-in-hand choice
 * ranks by distance to the pocket and adds none. Random draws come from the player's own
 * generator, so their order is part of replaying a seed.
 */
#include "rules/ai_player.h"

#include <cmath>
#include <numbers>

#include "physics/table_geometry.h"
#include "rules/data/bet.h"

namespace pool {

using namespace Maths;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kPockets = 6;

const Hole& PocketAt(int h) { return *Holes::GetHole(Holes::BORDERS_8GAME, h); }

bool InGame(const Frame& frame, int nr) {
  return nr >= 0 && nr < static_cast<int>(frame.Balls.size()) && frame.Balls[static_cast<size_t>(nr)].in_game;
}

/// Direction from the pocket to the ball (from the table centre when the ball sits in the jaws).
Vec3 PocketLine(int h, const Ball& b) {
  // -b.r points from the ball to the table centre. In the jaws the ball may lie beyond the aiming
  // point, where b.r - aim would put the ghost on the rail side.
  if (AIPlayer::ball_close_to_hole(h, b)) return -b.r;
  return b.r - PocketAt(h).aim;
}

// At contact the centres are one radius of each ball apart, which is one diameter for equal balls.
Vec3 Ghost(const Ball& b, const Ball& cue, const Vec3& v) { return b.r + vec_unit(v) * ((cue.d + b.d) / 2); }

}  // namespace

float AimErrorFactor(AI_LEVEL level) {
  switch (level) {
    case AI_LEVEL::LOW_LEVEL: return 1.5f;
    case AI_LEVEL::MEDIUM_LEVEL: return 1.0f;
    case AI_LEVEL::HIGH_LEVEL: return 0.5f;
  }
  return 1.5f;
}

bool TakesComputerPocketCall(const Bet& bet, bool promptWaiting) {
  return promptWaiting && (bet.callAllShots || bet.call8Ball);
}

bool AIPlayer::ball_close_to_hole(int hole, const Ball& bhit) {
  const Vec3& aim = PocketAt(hole).aim;
  return vec_abs(aim - bhit.r) < bhit.d &&
         (std::fabs(aim.x) <= std::fabs(bhit.r.x) || std::fabs(aim.z) <= std::fabs(bhit.r.z));
}

bool AIPlayer::ball_in_way(int n, const Vec3& aim, const Frame& frame) {
  const Ball& bn = frame.Balls[static_cast<size_t>(n)];
  const Vec3 u = vec_unit(aim - bn.r);
  const float length = vec_abs(aim - bn.r);
  for (const Ball& bi : frame.Balls) {
    if (bi.nr == n || !bi.in_game) continue;
    const Vec3 q = bi.r - bn.r;
    // With u of unit length, the dot product is the distance along the path and the cross
    // product's length the distance to its side. Balls behind the start or past the aim don't
    // block.
    const float along = vec_mul(u, q);
    if (along > 0 && along < length && vec_abs(vec_cross(u, q)) < (bi.d + bn.d) / 2) return true;
  }
  return false;
}

bool AIPlayer::ball_in_pos(const Vec3& pos, const Frame& frame) {
  // Starts at 1 because the cue ball is the one being moved.
  for (size_t i = 1; i < frame.Balls.size(); ++i) {
    const Ball& b = frame.Balls[i];
    if (b.in_game && vec_abs(b.r - pos) < b.d) return true;
  }
  return false;
}

bool AIPlayer::IsCandidate(const Frame& frame, const AIShotInput& in, int nr) {
  if (nr < 1 || !InGame(frame, nr)) return false;
  // The ball must also be in play, so an outdated lowest_ball leaves no candidate at all.
  if (in.isNineBallGame || in.group == BALL_NINE) return nr == in.lowest_ball;
  auto anyLeft = [&](int from, int to) {
    for (int k = from; k <= to; ++k)
      if (InGame(frame, k)) return true;
    return false;
  };
  switch (in.group) {
    case BALL_ANY: return nr != 8;
    // The 8 becomes a target only once the group is cleared: with the 12 still up it is refused,
    // with 9 to 15 gone it is allowed.
    case BALL_HALF: return nr > 8 || (nr == 8 && !anyLeft(9, 15));
    case BALL_FULL: return nr < 8 || (nr == 8 && !anyLeft(1, 7));
    case BALL_NINE: break;
  }
  return false;
}

AIPlayer::StrikeBall AIPlayer::ai_get_stroke_dir_8ball(const Frame& frame, const AIShotInput& in) {
  const Ball& cue = frame.Balls[0];
  // Separate statements fix the order of the two draws; as function arguments their order would be
  // unspecified and a seed might not replay.
  const float ex = RandomRange(-1, 1);
  const float ez = RandomRange(-1, 1);
  const Vec3 e = vec_unit(Vec3(ex, 0, ez)) * kAimErrorScale * AimErrorFactor(settings.ai_level);

  struct Best { int ball = -1, hole = -1; float angle = kPi; };
  // Shots with a free path to the pocket are kept apart from those where only the cue ball's path
  // is free. A clear shot wins even at a worse angle.
  Best clear, cuePath;
  for (size_t n = 1; n < frame.Balls.size(); ++n) {
    const int nr = static_cast<int>(n);
    if (!IsCandidate(frame, in, nr)) continue;
    const Ball& b = frame.Balls[n];
    for (int h = 0; h < kPockets; ++h) {
      const Vec3 g = Ghost(b, cue, PocketLine(h, b));
      // The target itself counts as an obstacle here. Away from the jaws, a cut beyond 90 degrees
      // puts the ghost behind it, so such shots drop out.
      if (ball_in_way(0, g, frame)) continue;
      const float angle = std::fabs(vec_angle(g - cue.r, PocketAt(h).aim - g));
      Best& best = ball_in_way(nr, PocketAt(h).aim, frame) ? cuePath : clear;
      // Strictly smaller, so a tie keeps the lower ball number, then the lower pocket.
      if (angle < best.angle) best = {nr, h, angle};
    }
  }
  const Best& pick = clear.ball >= 0 ? clear : cuePath;
  // No shot found: the direction is zero but the pocket is still 0 to 5, so callers must test
  // rhit, not hole.
  if (pick.ball < 0) return StrikeBall(Vec3(), RandomInt(0, 5), false);

  const Ball& b = frame.Balls[static_cast<size_t>(pick.ball)];
  const Vec3& aim = PocketAt(pick.hole).aim;
  const bool close = ball_close_to_hole(pick.hole, b);
  const float L = close ? 0.0f : vec_abs(aim - b.r);
  // The error grows with the length of the line, so its angle doesn't depend on distance. At
  // MEDIUM it is 0.845 / 10 of the length, at most about 5 degrees.
  const Vec3 v = close ? -b.r + e * vec_abs(b.r) / 10 : b.r - aim + e * L / 10;
  const Vec3 g = Ghost(b, cue, v);
  // The draw comes last and passes about one time in ten. It is made only when distance and tier
  // allow, so reordering the tests would change later draws.
  const bool longline = L >= kLongLineDistance && in.bet_index <= kLongLineMaxTier && RandomRange(0, 10) <= 1;
  return StrikeBall(vec_unit(g - cue.r), pick.hole, longline);
}

AIPlayer::StrikeBall AIPlayer::ai_get_white_move_pos(const Frame& frame, const AIShotInput& in) const {
  const Ball& cue = frame.Balls[0];
  StrikeBall result;
  float bestDistance = 1000;
  if (in.isNineBallGame) return result;
  for (size_t n = 1; n < frame.Balls.size(); ++n) {
    const int nr = static_cast<int>(n);
    if (!IsCandidate(frame, in, nr)) continue;
    const Ball& b = frame.Balls[n];
    for (int h = 0; h < kPockets; ++h) {
      const Vec3& aim = PocketAt(h).aim;
      if (h == 0 || h == 1) {
        // A side pocket only takes a ball that comes at it within 45 degrees of square.
        const float t = kPi / 2 - std::fabs(vec_angle(aim, aim - b.r));
        if (t < kPi / 4 || t > 3 * kPi / 4) continue;
      }
      const Vec3 v = PocketLine(h, b);
      // Two diameters behind the target on the pocket line, so the shot is straight and, with
      // equal balls, the cue ball rolls one diameter before contact.
      const Vec3 p = b.r + vec_unit(v) * (2 * b.d);
      // The last test also needs a free straight path from the cue ball's present place to p.
      if (ball_in_pos(p, frame) || ball_in_way(nr, aim, frame) || ball_in_way(nr, p, frame) ||
          ball_in_way(0, p, frame))
        continue;
      // Half a diameter is added so that the whole ball, not just its centre, stays inside the
      // limits.
      if (!(std::fabs(p.x) + b.d / 2 < 17.256252f && std::fabs(p.z) + b.d / 2 < 8.628126f)) continue;
      const float distance = vec_abs(aim - b.r);
      if (distance < bestDistance) {
        bestDistance = distance;
        const Vec3 g = Ghost(b, cue, v);
        result = StrikeBall(vec_unit(g - p), h, false);
        result.w_pos = p;
      }
    }
  }
  return result;
}

}  // namespace pool
