#pragma once
// Rotations as unit quaternions, with Euler angles in degrees applied about z,
// then x, then y (the engine's convention), for the balls' drawn orientation.

#include "physics/vec3.h"

namespace pool {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  /// The rotation by the Euler angles e (degrees): about z, then x, then y.
  static Quaternion Euler(const Vec3& e);
  /// The rotation by angle degrees about axis (normalised here); identity for a zero axis.
  static Quaternion AngleAxis(float angle, const Vec3& axis);
  /// Euler angles in degrees, each in [0, 360), that give this rotation.
  Vec3 eulerAngles() const;
  /// The rotation `o` followed by this one.
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  /// v turned by this rotation.
  Vec3 Rotate(const Vec3& v) const;
};

}  // namespace pool
