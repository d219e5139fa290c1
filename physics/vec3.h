#pragma once
// The 3-vector of the table simulation and the vector functions everything that
// reasons about the table shares. Every operation is in 32-bit floats, in the
// order written, so two devices compute the same bits.

#include <cmath>

#include "core/math.h"  // Vec3 itself

namespace pool {


/// Fixed unit vectors of the simulation.
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kBack{0, 0, -1};

/// Squared distance below which two vectors count as equal (and a velocity as zero).
constexpr float kVecEqualSq = 9.9999994e-11f;

/// Vector functions of the simulation; stateless.
namespace Maths {

/// Squared length (x*x + y*y) + z*z.
inline float vec_abssq(const Vec3& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }
/// Length: square root of the squared length.
inline float vec_abs(const Vec3& v) { return std::sqrt(vec_abssq(v)); }
/// Dot product (x1*x2 + y1*y2) + z1*z2.
inline float vec_mul(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
/// Projection of a on the direction of b; a itself when b is zero.
inline Vec3 vec_proj(const Vec3& a, const Vec3& b) {
  float bb = vec_abssq(b);
  if (bb > 0) return b * vec_mul(a, b) / bb;
  return a;
}
/// Cross product, each product rounded before the difference.
inline Vec3 vec_cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// a divided by its length; the zero vector only for an exactly zero length.
inline Vec3 vec_unit(const Vec3& v) {
  float len = vec_abs(v);
  if (static_cast<double>(len) > 1e-50) return v / len;
  return {};
}
/// Component of a normal to b: a - vec_proj(a, b); zero when b is zero.
inline Vec3 vec_ncomp(const Vec3& a, const Vec3& b) { return a - vec_proj(a, b); }
/// Distance of the point v from the line through v1 and v2; 0 when v1 == v2.
inline float vec_ndist(const Vec3& v, const Vec3& v1, const Vec3& v2) {
  return vec_abs(vec_ncomp(v - v1, v2 - v1));
}
/// v turned by phi radians, right-handed, about ax; v when phi is 0 or ax is zero.
Vec3 rot_ax(const Vec3& v, const Vec3& ax, float phi);
/// Signed distance of r from the plane through rp with normal n (n as passed).
inline float plane_dist(const Vec3& r, const Vec3& rp, const Vec3& n) { return vec_mul(r - rp, n); }
/// Angle in radians between a and b. The cosine is clamped to [-1, 1] so that
/// parallel vectors give 0 or pi rather than NaN; a zero vector gives pi/2.
float vec_angle(const Vec3& a, const Vec3& b);
/// The equality of the simulation: squared length of the difference below 9.9999994e-11.
inline bool vec_equal(const Vec3& a, const Vec3& b) { return vec_abssq(a - b) < kVecEqualSq; }
/// True when every component is a finite number.
inline bool vec_finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace Maths
}  // namespace pool
