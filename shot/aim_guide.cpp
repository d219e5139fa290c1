/*
 * Predicts a shot's first contact and turns it into lines to draw. CastAim sweeps a circle over
 * the table plane and keeps the nearest contact among balls and cushions; LayoutGuide takes that
 * hit and places the ghost ball, the object ball's line and the cue ball's line or rebound.
 * CheckWrongBall then judges the ball number separately. Nothing is stored between calls.
 */
#include "shot/aim_guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/table_geometry.h"

namespace pool {

using namespace Maths;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

/// First t >= 0 at which |o + d t - c| = r (o outside the circle); inf when never.
float SweepPoint(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
  const Vec3 m = Flat(o - c);
  const float b = vec_mul(m, d);
  const float cc = vec_mul(m, m) - r * r;
  if (cc < 0) return kInf;  // starts inside: a cast ignores what it starts in
  if (b > 0) return kInf;
  const float disc = b * b - cc;
  if (disc < 0) return kInf;
  // The smaller root of t² + 2bt + cc = 0, which holds only for a unit d. With a centre 10 ahead
  // and r = 1, b = -10 and cc = 99, so t = 10 - 1 = 9.
  return -b - std::sqrt(disc);
}

// An infinite t means a miss; point and normal count only when t is finite.
struct SegmentHit { float t = kInf; Vec3 point; Vec3 normal; };

/// The circle swept against the segment a-b (its inside and its two ends).
SegmentHit SweepSegment(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r) {
  SegmentHit best;
  const Vec3 ab = Flat(b - a);
  const float len = vec_abs(ab);
  if (len > 1e-6f) {
    const Vec3 u = ab / len;
    Vec3 n(-u.z, 0, u.x);
    float side = vec_mul(Flat(o - a), n);
    if (side < 0) {
      n = -n;
      side = -side;
    }
    const float approach = -vec_mul(d, n);
    // The flat side counts only if the circle starts at least r away and moves closer. With side
    // 5, r 1 and approach 0.5 it touches at t = 8. Contacts beyond either end are left to the end
    // points below.
    if (side >= r && approach > 0) {
      const float t = (side - r) / approach;
      const Vec3 c = Flat(o) + d * t;
      const float along = vec_mul(c - Flat(a), u);
      if (along >= 0 && along <= len) best = {t, Flat(a) + u * along, n};
    }
  }
  for (const Vec3& e : {a, b}) {
    const float t = SweepPoint(o, d, e, r);
    if (t < best.t) best = {t, Flat(e), vec_unit(Flat(o) + d * t - Flat(e))};
  }
  return best;
}

}  // namespace

AimHit CastAim(const Frame& frame, const Vec3& origin, const Vec3& dir, int self, float radius) {
  AimHit hit;
  const Vec3 d = vec_unit(Flat(dir));
  if (vec_abssq(d) == 0) return hit;
  float best = kInf;
  for (const Ball& b : frame.Balls) {
    if (b.nr == self || !b.in_game) continue;
    // Sweeping a circle against a ball equals sweeping a point against a circle with both radii
    // added.
    const float t = SweepPoint(origin, d, b.r, radius + b.d / 2);
    if (t < best) {
      best = t;
      const Vec3 centre = Flat(origin) + d * t;
      hit.kind = AimHit::kBall;
      hit.ball = b.nr;
      hit.normal = vec_unit(centre - Flat(b.r));
      hit.point = Flat(b.r) + hit.normal * (b.d / 2);
      hit.centre = Flat(b.r);
    }
  }
  const int borders = Borders::GetBorderNum(Borders::BORDERS_8GAME);
  for (int i = 0; i < borders; ++i) {
    const Border& w = *Borders::GetBorder(Borders::BORDERS_8GAME, i);
    SegmentHit s;
    switch (w.pnr) {
      case kBorderPoint: s.t = SweepPoint(origin, d, w.r1, radius); break;
      case kBorderEdge: s = SweepSegment(origin, d, w.r1, w.r2, radius); break;
      case kBorderFace: {
        // A face seen from above is its triangle's outline.
        for (const auto& [a, b] : {std::pair{w.r1, w.r2}, std::pair{w.r2, w.r3}, std::pair{w.r3, w.r1}}) {
          const SegmentHit e = SweepSegment(origin, d, a, b, radius);
          if (e.t < s.t) s = e;
        }
        break;
      }
      default: continue;  // the outer walls stand behind the pockets
    }
    // SweepPoint returns only the distance, so the contact point and normal are filled in here.
    if (w.pnr == kBorderPoint && s.t < kInf) {
      s.point = Flat(w.r1);
      s.normal = vec_unit(Flat(origin) + d * s.t - s.point);
    }
    if (s.t < best) {
      best = s.t;
      hit.kind = AimHit::kBoards;
      hit.ball = -1;
      hit.point = s.point;
      hit.normal = s.normal;
    }
  }
  if (hit.kind != AimHit::kNone) hit.distance = best;
  return hit;
}

GuideLayout LayoutGuide(const AimHit& hit, const Vec3& origin, const Vec3& F, const Vec3& R, const GuideState& s) {
  GuideLayout g;
  if (s.masse) return g;
  g.visible = true;
  g.aimLength = hit.distance;
  g.aimLineLength = hit.distance < kAimNear ? hit.distance : kAimFar;
  if (hit.kind == AimHit::kNone) g.aimLineLength = 0;
  g.ghost = Flat(origin) + Flat(F) * hit.distance;
  const float L = s.longline ? 2.0f : 1.0f;

  if (hit.kind == AimHit::kNone || s.whiteballmoving) {
    if (s.is_firstshoot) {
      g.keepPrevious = true;
      return g;
    }
    g.visible = false;
    return g;
  }
  g.slow = hit.kind == AimHit::kBall;
  if (hit.kind == AimHit::kBoards) {
    if (!s.wallLine) return g;  // the aim line and the ghost ball at the cushion stay
    g.linesVisible = true;
    const Vec3 d = vec_unit(Flat(origin - hit.point));
    Vec3 e;
    // d points back from the cushion. This case turns x back and lets z run on, the other does the
    // reverse. For d = (0.6, 0, 0.8) and L = 1 the line's offset is (0.81, -1.8) here and (-1.26,
    // 1.2) there, in x and z.
    if (std::fabs(hit.point.x) > 17) {
      const Vec3 rev = Vec3(0.6f * d.x, 0, -d.z) * 1.5f;
      e = g.ghost + rev * (1.5f * L);
    } else {
      const Vec3 rev(1.4f * d.x, 0, -d.z);
      e = g.ghost - rev * (1.5f * L);
    }
    g.cueFrom = g.ghost;
    g.cueTo = e;
    return g;
  }

  g.ball = hit.ball;
  if (!s.guideLinesOn) return g;
  g.linesVisible = true;
  const Vec3 P = hit.point;
  const Vec3 B = hit.centre;
  const Vec3 n = vec_unit(Flat(B - P));
  const Vec3 rev = Flat(F) - n;
  // Side spin shifts only the point that sets the line's direction, by at most 1/32; the line
  // still starts at the true centre.
  const Vec3 Bs = B - Flat(R) * (s.pivPos / 32);
  const Vec3 ns = vec_unit(Flat(Bs - P));
  // Fuller hits draw longer lines. With a unit F, a head-on hit gives k = 2 and length 1.8, a
  // 60-degree cut k = 1 and length 0.9, both for L = 1.
  const float k = 2 - std::sqrt(rev.x * rev.x + rev.z * rev.z);
  const Vec3 E = Vec3(B.x, 2, B.z) + ns * (k * 0.9f * L);
  g.objectFrom = Vec3(B.x, 2, B.z);
  g.objectTo = Vec3(E.x, 2, E.z);
  // Signed sine of the cut angle. The cue line runs at right angles to the contact normal with
  // length 2|sn|, so it vanishes on a head-on hit, and the sign picks the side.
  const float sn = n.z * F.x - n.x * F.z;
  const Vec3 u = vec_unit(Flat(hit.normal));
  const Vec3 m = u * sn;
  g.cueFrom = Vec3(g.ghost.x, 2, g.ghost.z);
  g.cueTo = Vec3(g.ghost.x - 2 * m.z, 2, g.ghost.z + 2 * m.x);
  return g;
}

std::string BallViewType(int nr, bool isNineBallGame) {
  if (isNineBallGame) return "Nineball";
  if (nr == 8) return "FinalBall";
  return nr < 8 ? "Solid" : "Stripe";
}

std::optional<bool> CheckWrongBall(int nr, const WrongBallInput& in) {
  if (in.isNineBallGame) {
    if (!in.ballSelected) return std::nullopt;
    return nr == in.lowest_ball;
  }
  if (in.PlayerBallId.empty() && in.OpponentBallId.empty()) return true;  // open table: the marker hides
  if (!in.ballSelected) return std::nullopt;
  const std::vector<int>& list = in.isPlayer ? in.PlayerBallId : in.OpponentBallId;
  const std::string& group = in.isPlayer ? in.myballType : in.opponentBallType;
  const std::string type = BallViewType(nr, false);
  // An empty list for the side to play, while the other side still has balls, leaves only ball 8
  // as legal.
  if (list.empty()) return type == "FinalBall";
  return type == group;
}

}  // namespace pool
