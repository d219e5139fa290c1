#pragma once
// Small vector maths for the scene: 2- and 3-vectors and unit quaternions.
// Axes as the game uses them: x right, y up, z forward; angles in degrees.

#include <cmath>

namespace pool {

/// A 2-vector of floats (UI positions and sizes, in canvas units).
struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

/// A 3-vector of 32-bit floats: world units in the scene, table units in the
/// simulation (one type for both, so scene code and table code meet without
/// conversions). Every operation is in floats, in the order written.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  friend constexpr Vec3 operator*(float s, const Vec3& a) { return a * s; }
  /// Divides each component (not a multiply by the reciprocal: the bits differ).
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
};

/// Component-wise product (scales).
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(Vec3 a, Vec3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
/// The unit vector along a; the zero vector for a (near) zero a.
inline Vec3 Normalized(Vec3 a) {
  float len = Length(a);
  return len > 1e-5f ? a / len : Vec3{};
}

/// A rotation as a unit quaternion.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  /// The rotation of Euler angles in degrees, applied about z, then x, then y.
  static Quat Euler(Vec3 degrees);
  /// The rotation of `degrees` about `axis` (need not be unit length).
  static Quat AngleAxis(float degrees, Vec3 axis);
  /// The rotation whose forward (+z) is `forward` and whose up leans to `up`.
  static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

  /// Euler angles in degrees, each in [0, 360), in the order of Euler().
  Vec3 EulerAngles() const;
  Quat Inverse() const { return {-x, -y, -z, w}; }

  friend Quat operator*(Quat a, Quat b);
  /// The vector v rotated.
  friend Vec3 operator*(Quat q, Vec3 v);
};

}  // namespace pool
