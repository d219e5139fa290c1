#include "physics/vec3.h"

#include <cmath>

namespace pool::Maths {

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

}  // namespace pool::Maths

namespace pool::Maths {

float vec_angle(const Vec3& a, const Vec3& b) {
  float c = vec_mul(vec_unit(a), vec_unit(b));
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  return std::acos(c);
}

}  // namespace pool::Maths
