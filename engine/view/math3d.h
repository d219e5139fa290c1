#pragma once
// Small vector and matrix maths for drawing. Column vectors, column-major
// storage (what OpenGL expects). Rotations follow the game's convention: Euler
// angles in degrees applied about z, then x, then y; the world is left-handed
// (y up, the camera looks along its +z), so views carry a z flip.

#include <cmath>

#include "core/math.h"

namespace pool::gfx {

// Vec2 and Vec3 are the tree's one vector type (core/math.h); drawing adds
// only what it needs beyond them.

/// The unit vector along v for drawing (a multiply by the reciprocal length);
/// the zero vector for a zero v.
inline Vec3 Normalize(Vec3 v) {
  float l = Length(v);
  return l > 0 ? v * (1.0f / l) : Vec3{};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

/// An RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color Bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  bool operator==(const Color&) const = default;
};

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 Identity() { return {}; }
  static Mat4 Translate(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  static Mat4 Scale(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  static Mat4 RotateX(float deg);
  static Mat4 RotateY(float deg);
  static Mat4 RotateZ(float deg);
  /// The game's Euler rotation: z first, then x, then y (R = Ry * Rx * Rz).
  static Mat4 Euler(Vec3 deg) { return RotateY(deg.y) * RotateX(deg.x) * RotateZ(deg.z); }
  /// A right-angled frame from its three axes (columns) and origin.
  static Mat4 FromAxes(Vec3 x, Vec3 y, Vec3 z, Vec3 origin);
  static Mat4 Perspective(float fov_y_deg, float aspect, float near, float far);
  static Mat4 Ortho(float left, float right, float bottom, float top, float near, float far);

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
        r.at(i, j) = s;
      }
    return r;
  }
  Vec4 operator*(Vec4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
  }
  Vec3 MulPoint(Vec3 p) const {
    Vec4 r = (*this) * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
  }
  Vec3 MulDirection(Vec3 d) const {
    Vec4 r = (*this) * Vec4{d.x, d.y, d.z, 0};
    return {r.x, r.y, r.z};
  }
  /// Inverse of a general 4x4 matrix; identity when it is singular.
  Mat4 Inverse() const;
  Mat4 Transposed() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
  }
};

}  // namespace pool::gfx
