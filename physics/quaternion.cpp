#include "physics/quaternion.h"

#include <cmath>

namespace pool {
namespace {
constexpr float kPi = 3.14159274f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// The angles come from asin and atan2, so they lie within [-180, 180] degrees and
// one turn brings them into [0, 360).
float Wrap360(float a) {
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

Quaternion Quaternion::Euler(const Vec3& e) {
  float hx = e.x * kDegToRad * 0.5f, hy = e.y * kDegToRad * 0.5f, hz = e.z * kDegToRad * 0.5f;
  Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * (qx * qz);
}

Quaternion Quaternion::AngleAxis(float angle, const Vec3& axis) {
  Vec3 u = Maths::vec_unit(axis);
  if (Maths::vec_abssq(u) == 0) return {};
  float h = angle * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {u.x * s, u.y * s, u.z * s, std::cos(h)};
}

Vec3 Quaternion::eulerAngles() const {
  // Rotation matrix entries of R = Ry * Rx * Rz, read from the unit quaternion.
  float n = x * x + y * y + z * z + w * w;
  float s = n > 0 ? 2.0f / n : 0.0f;
  float m12 = s * (y * z - w * x);  // -sin(ex)
  float sx = -m12;
  if (sx > 1) sx = 1;
  if (sx < -1) sx = -1;
  float ex, ey, ez;
  if (std::fabs(sx) < 0.9999999f) {
    ex = std::asin(sx);
    float m02 = s * (x * z + w * y);
    float m22 = 1 - s * (x * x + y * y);
    float m10 = s * (x * y + w * z);
    float m11 = 1 - s * (x * x + z * z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: z and y turn about the same axis; put it all in y.
    ex = sx > 0 ? kPi * 0.5f : -kPi * 0.5f;
    float m00 = 1 - s * (y * y + z * z);
    float m20 = s * (x * z - w * y);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Vec3 Quaternion::Rotate(const Vec3& v) const {
  Quaternion p{v.x, v.y, v.z, 0};
  Quaternion c{-x, -y, -z, w};
  Quaternion r = (*this * p) * c;
  return {r.x, r.y, r.z};
}

}  // namespace pool
