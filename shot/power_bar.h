#pragma once
// The power bar's gesture as plain state: a press, a pull toward -z of up to 10
// world units that becomes the pull-back value 0..1, and a release that shoots
// when the pull was longer than 5 % of the bar.

#include "physics/vec3.h"

namespace pool {

/// The bar's rest positions in the two screen layouts.
constexpr Vec3 kPowerBarRest169{0.7f, -165.5f, 0};
constexpr Vec3 kPowerBarRest43{-0.5f, -177.5f, 0};
/// Longest pull, in world units.
constexpr float kPowerBarFullPull = 10.0f;
/// A release at or below this pull-back value does not shoot.
constexpr float kPowerBarShootThreshold = 0.05f;

struct PowerBar {
  bool isDragging = false;      ///< the bar is held
  bool canDrag = false;         ///< a touch began on the power side
  int AllowHitState = 0;        ///< 1 after a press, 2 after a release that shoots
  float startDragPosition = 0;  ///< minus the world z of the press
  float dragRate = 0;           ///< pull distance 0..10
  float displacementVal = 0;    ///< pull-back value 0..1
  Vec3 rectPos;                 ///< the bar rectangle's anchored position
  Vec3 rectPosToReset = kPowerBarRest169;

  explicit PowerBar(Vec3 rest = kPowerBarRest169) : rectPos(rest), rectPosToReset(rest) {}

  /// Back to rest: not held, no pull; the rectangle at its rest position.
  void ResetPowerbar();
  /// Pointer down on the bar at world z.
  void UIMouseDown(float pointerWorldZ);
  /// After the frame's updates while held: the pull from the pointer's world z.
  void Drag(float pointerWorldZ);
  /// Pointer up: true when the release shoots (the caller runs the stroke's
  /// ShootHandler). The bar lets go either way.
  bool UIMouseUp();
};

}  // namespace pool
