#include "physics/step.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "core/log.h"
#include "physics/contacts.h"
#include "physics/quaternion.h"

namespace pool::Physics0 {

using namespace Maths;

namespace {

constexpr float kPi = 3.14159274f;

int BallsToStep(const PhysicsContext& ctx, const Frame& frame) {
  return std::min(ctx.setup.ballsCount, static_cast<int>(frame.Balls.size()));
}

// --- Pairs that cannot touch ---------------------------------------------------------
// The search tests every ball against 46 elements and every other ball after each
// contact. Most of those pairs are far apart; an axis-aligned box around what each
// ball swept in the interval, grown by its radius and a margin far above rounding,
// rules them out without changing which contact is found.

constexpr float kMargin = 0.01f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Plain floats with no initialiser: the search fills one per ball on every call.
struct Box {
  float lx, ly, lz, hx, hy, hz;
};

// All six comparisons, joined without branches: the answer is hard to predict.
bool Apart(const Box& a, const Box& b) {
  return (a.hx < b.lx) | (b.hx < a.lx) | (a.hy < b.ly) | (b.hy < a.ly) | (a.hz < b.lz) | (b.hz < a.lz);
}

struct BorderBoxes {
  std::array<Box, 46> box;
  BorderBoxes() {
    for (int k = 0; k < 46; ++k) {
      const Border& b = *Borders::GetBorder(0, k);
      Box x{b.r1.x, b.r1.y, b.r1.z, b.r1.x, b.r1.y, b.r1.z};
      auto grow = [&](const Vec3& p) {
        x.lx = std::min(x.lx, p.x), x.ly = std::min(x.ly, p.y), x.lz = std::min(x.lz, p.z);
        x.hx = std::max(x.hx, p.x), x.hy = std::max(x.hy, p.y), x.hz = std::max(x.hz, p.z);
      };
      grow(b.r2);
      if (b.pnr == kBorderFace || b.pnr == kBorderWall) grow(b.r3);
      if (b.pnr == kBorderWall) {
        // An unbounded plane: endless along every axis it does not face.
        if (b.n.x == 0) x.lx = -kInf, x.hx = kInf;
        if (b.n.y == 0) x.ly = -kInf, x.hy = kInf;
        if (b.n.z == 0) x.lz = -kInf, x.hz = kInf;
      }
      box[k] = x;
    }
  }
};

const BorderBoxes& TheBorderBoxes() {
  static const BorderBoxes boxes;
  return boxes;
}

// Every element lies on or outside the cushion lines, so a ball whose grown box
// stays inside them reaches none.
constexpr float kInnerX = 17.256252f;
constexpr float kInnerZ = 8.628126f;

bool InsideCushions(const Box& b) { return b.lx > -kInnerX && b.hx < kInnerX && b.lz > -kInnerZ && b.hz < kInnerZ; }

Box SweptBox(const Ball& b, float T) {
  Vec3 p0 = b.r + b.v * T;
  float e = b.d / 2 + kMargin;
  return {std::min(p0.x, b.r.x) - e, std::min(p0.y, b.r.y) - e, std::min(p0.z, b.r.z) - e,
          std::max(p0.x, b.r.x) + e, std::max(p0.y, b.r.y) + e, std::max(p0.z, b.r.z) + e};
}

bool TakeWall(const Ball& ball, int k, float T, float& best) {
  const Border& border = *Borders::GetBorder(0, k);
  float t = calc_wall_collision_time(ball, border);
  if (T < t && t < best && !wall_dv_pos(ball, border, T)) {
    best = t;
    return true;
  }
  return false;
}

bool TakeBall(const Ball& bi, const Ball& bj, float T, float& best) {
  float t = calc_ball_collision_time(bi, bj);
  if (T < t && t < best && !ball_dv_pos(bj, bi, T)) {
    best = t;
    return true;
  }
  return false;
}

}  // namespace

Contact find_first_contact_all_pairs(const Frame& frame, float dt, int n) {
  const float T = -dt;
  Contact c;
  float best = 0;
  const int borders = Borders::GetBorderNum(0);
  for (int i = 0; i < n; ++i) {
    const Ball& bi = frame.Balls[i];
    for (int k = 0; k < borders; ++k)
      if (TakeWall(bi, k, T, best)) c = {Contact::kWall, i, k, best};
    for (int j = 0; j < n; ++j)
      if (j != i && TakeBall(bi, frame.Balls[j], T, best)) c = {Contact::kBalls, i, j, best};
  }
  return c;
}

Contact find_first_contact(const Frame& frame, float dt, int n) {
  const float T = -dt;
  Contact c;
  float best = 0;
  const BorderBoxes& bb = TheBorderBoxes();
  Box boxes[32];
  bool still[32];
  int moving[32];  // indices of the balls in motion, ascending
  int movingCount = 0;
  n = std::min(n, 32);
  for (int i = 0; i < n; ++i) {
    const Vec3& v = frame.Balls[i].v;
    // A ball at rest meets no element (its contact times are no contact or 100000)
    // and no other ball at rest (their equation has no time at all).
    still[i] = v.x == 0 && v.y == 0 && v.z == 0;
    if (!still[i]) moving[movingCount++] = i;
    boxes[i] = SweptBox(frame.Balls[i], T);
  }
  int firstMovingAfter = 0;  // position in `moving` of the first index above i
  for (int i = 0; i < n; ++i) {
    while (firstMovingAfter < movingCount && moving[firstMovingAfter] <= i) ++firstMovingAfter;
    const Ball& bi = frame.Balls[i];
    // The contact time and the approach test are the same both ways round, and of
    // equal times the first found wins, so pair (i, j) with j < i never replaces the
    // one found earlier as (j, i): only j > i needs testing, in ascending order.
    if (still[i]) {
      for (int m = firstMovingAfter; m < movingCount; ++m) {
        int j = moving[m];
        if (!Apart(boxes[i], boxes[j]) && TakeBall(bi, frame.Balls[j], T, best)) c = {Contact::kBalls, i, j, best};
      }
      continue;
    }
    if (!InsideCushions(boxes[i])) {
      for (int k = 0; k < 46; ++k)
        if (!Apart(boxes[i], bb.box[k]) && TakeWall(bi, k, T, best)) c = {Contact::kWall, i, k, best};
    }
    for (int j = i + 1; j < n; ++j)
      if (!Apart(boxes[i], boxes[j]) && TakeBall(bi, frame.Balls[j], T, best)) c = {Contact::kBalls, i, j, best};
  }
  return c;
}

Vec3 perimeter_speed(const Ball& ball) { return vec_cross(ball.w, Vec3(0, -ball.d / 2, 0)); }

void proceed_dt_only(Frame& frame, float dt, int n) {
  for (int i = 0; i < n; ++i) {
    Ball& b = frame.Balls[i];
    if (!b.in_game) continue;
    b.r += b.v * dt;
    if (vec_abs(b.w) * dt > 1e-30f) {
      float angle = vec_abs(b.w * dt * 180.0f / kPi);
      Quaternion q = Quaternion::AngleAxis(angle, b.w) * Quaternion::Euler(b.rp);
      b.rp = q.eulerAngles();
    }
  }
}

int proceed_dt_euler(PhysicsContext& ctx, Frame& frame, int /*border_type*/, float dt, int depth) {
  const int n = BallsToStep(ctx, frame);
  int contacts = 0;
  while (true) {
    proceed_dt_only(frame, dt, n);
    if (contacts >= ctx.maxContactsPerStep) {
      // A chain this long is a ball wedged between others; the rest of the step is
      // travelled freely rather than spin here for ever.
      if (ctx.log) ctx.log->Warning("contact loop cut after " + std::to_string(contacts) + " contacts in one step");
      break;
    }
    Contact c = find_first_contact(frame, dt, n);
    if (c.kind == Contact::kNone) break;
    proceed_dt_only(frame, c.t, n);
    Ball& bi = frame.Balls[c.i];
    if (c.kind == Contact::kBalls) {
      Ball& bj = frame.Balls[c.k];
      ball_ball_interaction(bj, bi);
      ctx.events.record_move_log_event(BALL_BALL, bj.nr, bi.nr, frame, frame.time);
      frame.ballballcollisionvolume = (vec_abs(bj.v) + vec_abs(bi.v)) * 0.05f / 3;
    } else {
      ball_wall_interaction(bi, *Borders::GetBorder(0, c.k));
      // Only the horizontal part of a rebound acts on a ball on the cloth: a
      // vertical part would lift it past the cushion faces.
      if (bi.r.y > -bi.d) bi.v.y = 0;
      ctx.events.AddCollideWall();
      ctx.events.record_move_log_event(BALL_WALL, c.k, bi.nr, frame, frame.time);
      frame.ballwallcollisionvolume = vec_abs(bi.v) * 0.05f;
    }
    ++contacts;
    ++depth;
    dt = -c.t;
  }
  return contacts;
}

namespace {

void Friction(Ball& b, float dt, int& moving) {
  if (b.v.x == 0 && b.v.y == 0 && b.v.z == 0 && b.w.x == 0 && b.w.y == 0 && b.w.z == 0) {
    // At rest: the rolling branch would find no friction and stop it again.
    b.v = {};
    b.w = {};
    --moving;
    return;
  }
  const float d = b.d;
  Vec3 u = b.v + perimeter_speed(b);
  if (vec_abs(u) > SLIDE_THRESH_SPEED) {
    Vec3 a = vec_unit(u) * (-MU_SLIDE) * GRAVITY;
    b.w += (vec_cross(a, Vec3(0, -d / 2, 0)) * b.m * (-1.0f) / b.I) * dt;
    b.v += a * dt;
    Vec3 u2 = b.v + perimeter_speed(b);
    Vec3 du = u - u2;
    float a1 = vec_mul(u, du), a2 = vec_mul(u2, du);
    if (vec_ndist(Vec3(), u, u2) <= SLIDE_THRESH_SPEED && ((a1 >= 0 && a2 <= 0) || (a1 <= 0 && a2 >= 0))) {
      // The contact point's velocity passed through zero: the ball rolls.
      b.v = (b.v + vec_cross(b.w, Vec3(0, d / 2, 0))) / 2;
      b.w = vec_cross(Vec3(0, 2 / d, 0), b.v);
      b.v = vec_cross(b.w, Vec3(0, d / 2, 0));
    }
    if (vec_abs(b.w) < OMEGA_MIN && vec_abs(b.v) < SLIDE_THRESH_SPEED) {
      b.v = {0, b.v.y, 0};
      b.w = {};
    }
    return;
  }
  Vec3 T;
  if (std::fabs(b.w.y) > OMEGA_MIN) T = Vec3(0, b.w.y, 0) * MU_SLIDE * b.m * GRAVITY * SPOT_R;
  Vec3 R = vec_cross(Vec3(0, MU_ROLL * b.I / b.m / d * (b.m * GRAVITY), 0), vec_unit(b.v));
  Vec3 alpha = (T + R) * (-1.0f) / b.I;
  if (b.w.y * (alpha.y * dt + b.w.y) < 0) {
    b.w += alpha * dt;
    b.w.y = 0;
  } else {
    b.w += alpha * dt;
  }
  b.v = vec_cross(b.w, Vec3(0, d / 2, 0));
  bool stopped = vec_abs(b.w) < OMEGA_MIN && vec_abs(b.v) < SLIDE_THRESH_SPEED;
  // A vertical spin just under the spot threshold gets no friction and would keep
  // the ball turning for ever; stop it once the rest of its motion has died.
  float wh = std::sqrt(b.w.x * b.w.x + b.w.z * b.w.z);
  bool stuckSpin = vec_abs(b.v) < SLIDE_THRESH_SPEED && std::fabs(b.w.y) <= OMEGA_MIN && wh < OMEGA_MIN;
  if (stopped || stuckSpin) {
    b.v = {0, b.v.y, 0};
    b.w = {};
    --moving;
  }
}

void UnderTable(Ball& b, int i, float dt) {
  const float d = b.d;
  if (b.r.y < -4 * d) {
    if (!vec_equal(b.v, Vec3())) {
      if (b.r.x > -2.465179f) b.v = {b.v.x, 0, 0};
      else b.v = vec_cross(Vec3(0, -3, 0), b.r - Vec3(-2.465179f, -5.251675f, -9.792958f));
    }
    b.w = vec_cross(Vec3(0, 2 / d, 0), b.v);
  } else if (b.r.y > -3 * d) {
    if (i == 0) b.r = {-100, -100, 0};
    else b.v += Vec3(0, -GRAVITY, 0) * dt * 20;
  }
}

// x * 0 is 0 for every finite x and NaN for infinities and NaN, so one sum tells
// whether a ball holds anything but finite numbers, without a branch per value.
float NonFiniteMark(const Ball& b) {
  const Vec3* vs[4] = {&b.r, &b.v, &b.w, &b.rp};
  float s = 0;
  for (const Vec3* v : vs) s += (v->x * 0.0f + v->y * 0.0f) + v->z * 0.0f;
  return s;
}
bool Finite(const Ball& b) { return NonFiniteMark(b) == 0; }

// Storage for what the step may need to restore, left uninitialised: it is filled
// for every ball before use.
struct SavedVec {
  float x, y, z;
};

}  // namespace

void proceed_dt(PhysicsContext& ctx, Frame& frame, int border_type, float dt) {
  const int n = BallsToStep(ctx, frame);
  int moving = ctx.setup.ballsCount;
  frame.ballballcollisionvolume = 0;

  SavedVec savedR[32], savedRp[32];
  for (int i = 0; i < n && i < 32; ++i) {
    Ball& b = frame.Balls[i];
    savedR[i] = {b.r.x, b.r.y, b.r.z};
    savedRp[i] = {b.rp.x, b.rp.y, b.rp.z};
    if (!b.in_game) continue;
    if (!vec_finite(b.r)) {
      // No position to go on from: the ball leaves play, away from the table.
      if (ctx.log) ctx.log->Warning("ball " + std::to_string(i) + " had no finite position; taken out of play");
      b.r = {-100, -100, 0};
      savedR[i] = {-100, -100, 0};
      b.v = b.w = {};
      b.in_game = false;
      continue;
    }
    if (!vec_finite(b.v) || !vec_finite(b.w)) {
      if (ctx.log) ctx.log->Warning("ball " + std::to_string(i) + " had no finite motion; stopped");
      b.v = b.w = {};
    }
    // Only the horizontal part of a strike acts on a ball on the cloth.
    if (b.r.y > -b.d) b.v.y = 0;
  }

  proceed_dt_euler(ctx, frame, border_type, dt, 0);

  for (int i = 0; i < n; ++i) {
    Ball& b = frame.Balls[i];
    if (!b.in_game) --moving;
    else if (b.r.y < -b.d) UnderTable(b, i, dt);
    else Friction(b, dt, moving);
    if (b.r.y > -b.d) {
      b.r.y = 0;
      b.v.y = 0;
    }
    if (!Finite(b) && i < 32) {
      // A NaN must not reach the other balls or the other device: the ball stays
      // where the step found it, at rest.
      if (ctx.log) ctx.log->Warning("ball " + std::to_string(i) + " left the step with no finite state; stopped");
      if (!vec_finite(b.r)) b.r = {savedR[i].x, savedR[i].y, savedR[i].z};
      if (!vec_finite(b.rp)) b.rp = {savedRp[i].x, savedRp[i].y, savedRp[i].z};
      b.v = b.w = {};
    }
  }
  if (moving == 0) frame.is_playing = false;
  remove_balls_from_game(ctx, frame);
  // A ball that stopped on the cloth in the very step it dropped into a pocket is
  // still in play below the table: the shot goes on until the rail takes it out,
  // or the rules would count it as still on the table.
  if (!frame.is_playing) {
    for (int i = 0; i < n; ++i) {
      const Ball& b = frame.Balls[i];
      if (b.in_game && b.r.y < -b.d) frame.is_playing = true;
    }
  }
}

}  // namespace pool::Physics0

namespace pool {

Frame Frame::GetNextFrame(PhysicsContext& ctx) const {
  Frame next = CopyOf(*this);
  Physics0::proceed_dt(ctx, next, 0, timeFrame);
  next.time = time + timeFrame;
  return next;
}

void StopShotAtCap(Frame& frame) {
  for (Ball& b : frame.Balls) {
    if (!b.in_game) continue;
    if (b.r.y < -b.d) b.in_game = false;
    b.v = {};
    b.w = {};
  }
  frame.is_playing = false;
}

Frame SimulateToRest(PhysicsContext& ctx, const Frame& start, int* frames) {
  Frame f = start;
  int k = 0;
  while (f.is_playing) {
    ++k;
    f = f.GetNextFrame(ctx);
    if (k >= kMaxShotFrames && f.is_playing) StopShotAtCap(f);
  }
  if (frames) *frames = k;
  return f;
}

}  // namespace pool
