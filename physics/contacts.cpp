/*
 * Finds when a ball met a cushion element or another ball within the last step, and works out the
 * velocities and spins that follow. The time functions solve for the moment the surfaces touched,
 * the two dv_pos tests tell whether the pair is already separating, and the interaction functions
 * then change the balls in place. Each cushion function branches on the element's pnr, so a new
 * kind needs a case in all of them.
 */
#include "physics/contacts.h"

#include <cmath>

namespace pool::Physics0 {

using namespace Maths;

bool inrange_at(const Vec3& r, const Border& w) {
  if (w.pnr == kBorderEdge) {
    Vec3 e = w.r2 - w.r1;
    // s is the distance along the edge from r1. The far end is excluded, so a point at s = len is
    // out of reach while s = 0 is in.
    float len = vec_abs(e);
    float s = vec_mul(r - w.r1, e) / len;
    return s >= 0 && s < len;
  }
  if (w.pnr == kBorderFace) {
    // a is the triangle's normal. Crossing it with each side gives a plane through that side
    // facing inwards, and r must lie on or inside all three.
    Vec3 a = vec_unit(vec_cross(w.r2 - w.r1, w.r3 - w.r2));
    return plane_dist(r, w.r1, vec_unit(vec_cross(a, w.r2 - w.r1))) >= 0 &&
           plane_dist(r, w.r2, vec_unit(vec_cross(a, w.r3 - w.r2))) >= 0 &&
           plane_dist(r, w.r3, vec_unit(vec_cross(a, w.r1 - w.r3))) >= 0;
  }
  return true;
}

bool inrange_advborder(const Ball& b, const Border& w) { return inrange_at(b.r, w); }

float calc_wall_collision_time(const Ball& ball, const Border& border) {
  const Vec3& r = ball.r;
  const Vec3& v = ball.v;
  float t;
  switch (border.pnr) {
    case kBorderFace:
    case kBorderWall: {
      float vn = vec_mul(v, border.n);
      // Parallel to the plane: no contact (the formula would divide by zero).
      if (vn == 0) return kNoContact;
      // The gap between surface and plane divided by the approach speed. With the centre 0.4251675
      // from the plane, radius 0.5251675 and vn = -10, the gap is -0.1 and t = -0.01.
      t = -(vec_mul(r - border.r1, border.n) - ball.d / 2) / vn;
      break;
    }
    case kBorderPoint:
    case kBorderEdge: {
      Vec3 q, p;
      if (border.pnr == kBorderPoint) {
        q = r - border.r1;
        p = v;
      } else {
        Vec3 e = border.r2 - border.r1;
        // Motion along the edge cannot change the distance to it, so that part is removed and the
        // rest is solved like a point.
        q = (r - border.r1) - vec_proj(r - border.r1, e);
        p = v - vec_proj(v, e);
      }
      float pp = vec_mul(p, p);
      // Moving along the edge (or not at all): never meets it.
      if (pp == 0) return SQRTM1;
      float b = vec_mul(p, q) / pp;
      float c = (vec_mul(q, q) - ball.d * ball.d / 4) / pp;
      if (!(b * b > c)) return SQRTM1;
      // The smaller root is the moment of first touch; the larger one is when the ball would leave
      // on the far side.
      t = -b - std::sqrt(b * b - c);
      break;
    }
    default:
      return 0;
  }
  // Walls are treated as endless planes and points have no extent, so neither needs a reach test.
  if (border.pnr != kBorderWall && border.pnr != kBorderPoint) {
    if (!inrange_at(r + v * t, border)) return kNoContact;
  }
  return t;
}

float calc_ball_collision_time(const Ball& b1, const Ball& b2) {
  Vec3 dv = b1.v - b2.v;
  Vec3 dr = b1.r - b2.r;
  float a = vec_mul(dv, dv);
  // Equal velocities: the distance never changes.
  if (a == 0) return kNoContact;
  // Both differences change sign when the balls are swapped, so b, c and the resulting time stay
  // the same.
  float b = vec_mul(dv, dr) / a;
  float rr = (b1.d + b2.d) / 2;
  float c = (vec_mul(dr, dr) - rr * rr) / a;
  float root = b * b > c ? std::sqrt(b * b - c) : SQRTM1;
  return -b - root;
}

// Points and edges are judged from the start of the interval, because a fast ball may have passed
// them since. At x = 1 with speed 60 and dt = -0.02, the ball started at -0.2 from a point at 0,
// so it was still approaching.
bool wall_dv_pos(const Ball& ball, const Border& border, float dt) {
  switch (border.pnr) {
    case kBorderFace:
    case kBorderWall: return vec_mul(ball.v, border.n) > 0;
    case kBorderPoint: return vec_mul((ball.r + ball.v * dt) - border.r1, ball.v) > 0;
    case kBorderEdge:
      return vec_mul(vec_ncomp((ball.r + ball.v * dt) - border.r1, border.r2 - border.r1), ball.v) > 0;
    default: return true;
  }
}

bool ball_dv_pos(const Ball& b1, const Ball& b2, float dt) {
  return vec_mul((b2.r + b2.v * dt) - (b1.r + b1.v * dt), b2.v - b1.v) > 0;
}

Vec3 perimeter_speed_normal(const Ball& ball, const Vec3& normal) {
  return vec_cross(ball.w, normal * (-ball.d) / 2);
}

void ball_wall_interaction(Ball& ball, const Border& border) {
  Vec3 n;
  switch (border.pnr) {
    case kBorderPoint: n = vec_unit(ball.r - border.r1); break;
    case kBorderEdge: {
      Vec3 q = ball.r - border.r1;
      n = vec_unit(q - vec_proj(q, border.r2 - border.r1));
      break;
    }
    case kBorderFace:
    case kBorderWall: n = border.n; break;
    default: return;
  }
  Vec3 vn = vec_proj(ball.v, n);
  Vec3 vt = ball.v - vn;
  // The frictionless layers have no speed scale; their loss is loss0 (0) either way,
  // and the guard keeps a zero normal speed from making 0/0.
  float soft = border.loss_wspeed > 0 ? 1 - std::exp(-vec_abs(vn) / border.loss_wspeed) : 1.0f;
  // The loss grows from loss0 towards loss_max with impact speed. With 0.2, 0.5 and a scale of 4,
  // a normal speed of 4 loses about 0.39, so e is about 0.78.
  float loss = border.loss0 + (border.loss_max - border.loss0) * soft;
  float e = std::sqrt(1 - loss);
  // The factor e + 1 first cancels the incoming normal speed and then returns e of it the other
  // way.
  Vec3 dv = vn * (-(e + 1));
  ball.v = ball.v + dv;

  Vec3 u = perimeter_speed_normal(ball, n) + vt;
  Vec3 f = vec_unit(u) * (-vec_abs(dv)) * border.mu;
  Vec3 dw = vec_cross(f * ball.m / 2 / ball.I, n * ball.d);
  Vec3 wp = vec_proj(ball.w, dw);
  if (vec_mul(dw + wp, ball.w) < 0) {
    // The friction would reverse the spin about dw's axis: cancel only that part.
    dw = -wp;
    // Inverts the formula for dw, so that f matches the reduced spin change.
    f = vec_unit(f) * vec_abs(dw) * 2 * ball.I / ball.m / ball.d;
  }
  ball.w = ball.w + dw;
  ball.v = ball.v - Vec3(f.x, 0, f.z);
  // A wall takes away the whole velocity, tangential part included, but leaves the spin.
  if (border.pnr == kBorderWall) ball.v = {};
}

void ball_ball_interaction(Ball& b1, Ball& b2) {
  Vec3 n = vec_unit(b1.r - b2.r);
  // In the frame of b1: b1 rests, b2 comes at v2 - v1.
  Vec3 rel = b2.v - b1.v;
  Vec3 vn = n * vec_mul(n, rel);
  Vec3 vt = rel - vn;
  float m1 = b1.m, m2 = b2.m;
  Vec3 c2 = vt + vn * (m2 - m1) / (m1 + m2);
  Vec3 c1 = vn * 2 * m2 / (m1 + m2);
  // b2 has to be written first, since both lines need the old b1.v. With equal masses b1 takes the
  // whole normal part and b2 keeps the tangential part.
  b2.v = b1.v + c2;
  b1.v = b1.v + c1;

  Vec3 P = c1 * m1;
  Vec3 s = (vec_cross(b2.w, n * b2.d / 2) - vec_cross(b1.w, n * (-b1.d) / 2)) + vt;
  Vec3 f = vec_unit(s) * (-vec_abs(P)) * 0.1f;
  Vec3 fn = vec_cross(f, n);
  Vec3 k2 = fn * b2.d / b2.I;
  Vec3 k1 = fn * b1.d / b1.I;
  Vec3 h2 = vec_proj(b2.w - b1.w, k2) * 0.5f;
  Vec3 h1 = vec_proj(b1.w - b2.w, k2) * 0.5f;
  float k2len = vec_abs(k2);
  if ((vec_abs(k1) > vec_abs(h1) || k2len > vec_abs(h2)) && k2len > 0) f = f * (vec_abs(h2) / k2len);
  Vec3 f1 = f * (-m1);
  Vec3 f2 = f * m2;
  b1.v = b1.v - Vec3(f1.x, 0, f1.z);
  b2.v = b2.v - Vec3(f2.x, 0, f2.z);

  // The height of b1 alone decides. Below four diameters under the cloth, about -4.2, both balls
  // lose velocity and spin.
  if (b1.r.y < -4 * b1.d) {
    b1.v = b1.w = b2.v = b2.w = {};
  }
}

}  // namespace pool::Physics0
