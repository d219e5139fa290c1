#pragma once
// The 3-vector of the table simulation and the vector functions everything that
// reasons about the table shares. Every operation is in 32-bit floats, in the
// order written, so two devices compute the same bits.

namespace pool {

/// A triple of 32-bit floats: a position, velocity or angular velocity in table units.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  /// Divides each component (not a multiply by the reciprocal: the bits differ).
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
};

/// Fixed unit vectors of the simulation.
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kBack{0, 0, -1};

/// Squared distance below which two vectors count as equal (and a velocity as zero).
constexpr float kVecEqualSq = 9.9999994e-11f;

/// Vector functions of the simulation; stateless.
namespace Maths {

/// Squared length (x*x + y*y) + z*z.
float vec_abssq(const Vec3& v);
/// Length: square root of the squared length.
float vec_abs(const Vec3& v);
/// Dot product (x1*x2 + y1*y2) + z1*z2.
float vec_mul(const Vec3& a, const Vec3& b);
/// Projection of a on the direction of b; a itself when b is zero.
Vec3 vec_proj(const Vec3& a, const Vec3& b);
/// Cross product, each product rounded before the difference.
Vec3 vec_cross(const Vec3& a, const Vec3& b);
/// a divided by its length; the zero vector only for an exactly zero length.
Vec3 vec_unit(const Vec3& v);
/// Component of a normal to b: a - vec_proj(a, b); zero when b is zero.
Vec3 vec_ncomp(const Vec3& a, const Vec3& b);
/// Distance of the point v from the line through v1 and v2; 0 when v1 == v2.
float vec_ndist(const Vec3& v, const Vec3& v1, const Vec3& v2);
/// v turned by phi radians, right-handed, about ax; v when phi is 0 or ax is zero.
Vec3 rot_ax(const Vec3& v, const Vec3& ax, float phi);
/// Signed distance of r from the plane through rp with normal n (n as passed).
float plane_dist(const Vec3& r, const Vec3& rp, const Vec3& n);
/// Angle in radians between a and b. The cosine is clamped to [-1, 1] so that
/// parallel vectors give 0 or pi rather than NaN; a zero vector gives pi/2.
float vec_angle(const Vec3& a, const Vec3& b);
/// The equality of the simulation: squared length of the difference below 9.9999994e-11.
bool vec_equal(const Vec3& a, const Vec3& b);
/// True when every component is a finite number.
bool vec_finite(const Vec3& v);

}  // namespace Maths
}  // namespace pool
