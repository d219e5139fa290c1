#pragma once
// Where an object sits: its transform relative to its parent, and for UI
// objects the rect transform that places it inside its parent's rectangle.

#include "core/math.h"

namespace pool {

class SceneObject;

/// Position, rotation and scale of an object relative to its parent.
class Transform {
 public:
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};

  /// World position (through every parent).
  Vec3 position() const;
  void SetPosition(Vec3 world);
  /// World rotation.
  Quat rotation() const;
  void SetRotation(Quat world);
  /// Euler angles in degrees (z, then x, then y), each in [0, 360).
  Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

  /// The object's +z, +x and +y axes in world space.
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

  /// A point from this object's space to world space, and back.
  Vec3 ToWorld(Vec3 local) const;
  Vec3 ToLocal(Vec3 world) const;
  /// A direction from this object's space to world space (rotation only).
  Vec3 DirectionToWorld(Vec3 local) const { return rotation() * local; }

  /// Turns the object so its forward points at `target` (world), its up leaning to `worldUp`.
  void LookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});
  /// Turns by Euler angles in degrees, in the object's own space.
  void Rotate(Vec3 degrees) { localRotation = localRotation * Quat::Euler(degrees); }

 private:
  friend class SceneObject;
  const Transform* parent() const;
  SceneObject* owner_ = nullptr;
};

/// An axis-aligned rectangle: lower-left corner and size, in canvas units.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// Placement of a UI object inside its parent's rectangle. Anchors and pivot are
/// fractions of the parent (0..1); the anchored position is the pivot's offset
/// from the anchor reference point; sizeAdjust is the size beyond the anchors' span.
struct LayoutRect {
  Vec2 offset;
  Vec2 anchorFrom{0.5f, 0.5f};
  Vec2 anchorTo{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeAdjust{100, 100};

  /// The rectangle this places inside `parent` (both in the same units).
  Rect RectIn(const Rect& parent) const;
  /// The size for the given parent size.
  Vec2 SizeIn(Vec2 parentSize) const;
};

}  // namespace pool
