#pragma once
// The spin marker: where the cue tip strikes the cue ball, each offset -1..1,
// set by dragging a sphere over a large ball picture (the spin ball's handle, or
// the point mover that follows the finger) and mirrored by a red dot on the spin
// button. Plain state; the components move the pictures.

#include "physics/vec3.h"

namespace pool {

/// Screen units of the red dot per unit of offset.
constexpr float kRedDotScale = 35.0f;
/// The point mover follows the finger inside this radius around the vertical axis.
constexpr float kPivotMoveRadius = 6.3f;
/// Height of the point mover's plane.
constexpr float kPivotMoveHeight = 30.46f;
/// Offset saturates beyond this distance on each axis.
constexpr float kPivotMoveFull = 4.5f;

struct BallPivot {
  float PositionX = 0;  ///< side spin, -1..1
  float PositionY = 0;  ///< top (+) or back (-) spin, -1..1
  Vec3 strPosition{0, 30.46f, 0};  ///< the sphere's rest position (world)
  Vec3 spherePosition{0, 30.46f, 0};  ///< the sphere's world position
  Vec3 sphereLocal;     ///< the sphere's local position while dragged by the handle
  float redDotX = 0, redDotY = 0;  ///< the red dot's anchored position

  /// The spin ball's handle is held with the pointer at locelPosition from its
  /// centre (already clamped to radius, on the table plane).
  void MovePivot(Vec3 locelPosition, float radius);
  /// Sets the offset directly (the sphere is not moved).
  void SetInfo(float posX, float posY);
  /// Back to the centre.
  void Reset();
};

/// The point mover: follows the finger inside its disc and sets the marker.
struct PivotPointMove {
  bool isMoving = false;
  float R = kPivotMoveRadius;
  Vec3 ballPos;
  Vec3 position{0, kPivotMoveHeight, 0};  ///< the point's world position

  /// Pointer down on the mover.
  void PointerDown() { isMoving = true; ballPos = position; }
  /// After the frame's updates while moving: follow the pointer's world point
  /// when it lies inside the disc. True when the marker was set.
  bool Follow(Vec3 pointerWorld, BallPivot& pivot, bool releasedThisFrame);
};

}  // namespace pool
