#include "physics/vec3.h"

#include <cmath>

namespace pool::Maths {

float vec_abssq(const Vec3& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

float vec_abs(const Vec3& v) { return std::sqrt(vec_abssq(v)); }

float vec_mul(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

Vec3 vec_proj(const Vec3& a, const Vec3& b) {
  float bb = vec_abssq(b);
  if (bb > 0) return b * vec_mul(a, b) / bb;
  return a;
}

Vec3 vec_cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 vec_unit(const Vec3& v) {
  float len = vec_abs(v);
  if (static_cast<double>(len) > 1e-50) return v / len;
  return {};
}

Vec3 vec_ncomp(const Vec3& a, const Vec3& b) { return a - vec_proj(a, b); }

float vec_ndist(const Vec3& v, const Vec3& v1, const Vec3& v2) {
  return vec_abs(vec_ncomp(v - v1, v2 - v1));
}

Vec3 rot_ax(const Vec3& v, const Vec3& ax, float phi) {
  if (phi == 0 || vec_abssq(ax) == 0) return v;
  Vec3 u = vec_unit(ax);
  // A unit vector normal to u, built from the coordinate axis least aligned with u.
  float ax_ = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
  Vec3 pick = (ax_ <= ay && ax_ <= az) ? Vec3{1, 0, 0} : (ay <= az ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
  Vec3 e1 = vec_unit(vec_ncomp(pick, u));
  Vec3 e2 = vec_cross(u, e1);
  float a = vec_mul(v, u), b = vec_mul(v, e1), c = vec_mul(v, e2);
  float cs = std::cos(phi), sn = std::sin(phi);
  return u * a + e1 * (b * cs - c * sn) + e2 * (b * sn + c * cs);
}

float plane_dist(const Vec3& r, const Vec3& rp, const Vec3& n) { return vec_mul(r - rp, n); }

float vec_angle(const Vec3& a, const Vec3& b) {
  float c = vec_mul(vec_unit(a), vec_unit(b));
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  return std::acos(c);
}

bool vec_equal(const Vec3& a, const Vec3& b) { return vec_abssq(a - b) < kVecEqualSq; }

bool vec_finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace pool::Maths
