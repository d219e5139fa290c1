#pragma once
// The power bar beside the table: the player presses it, pulls the finger
// toward the bottom of the screen (world -z) to set the pull-back, and lets go
// to shoot. Plain state; the cue controller reads displacementVal every frame.

#include "core/math.h"

namespace pool {

class PowerBarCue {
 public:
  /// Rest position of the bar's rectangle in the 16:9 layout.
  static constexpr Vec2 kRest16x9{0.7f, -165.5f};
  /// Rest position of the bar's rectangle in the 4:3 layout.
  static constexpr Vec2 kRest4x3{-0.5f, -177.5f};
  /// Longest pull, in world units; it gives displacementVal 1.
  static constexpr float kMaxDrag = 10.0f;
  /// A release must be above this pull-back to shoot.
  static constexpr float kHitThreshold = 0.05f;

  explicit PowerBarCue(Vec2 restPosition = kRest16x9);

  bool isDragging = false;   ///< the bar is held
  bool canDrag = false;      ///< set when a touch starts on the power side; nothing reads it
  int AllowHitState = 0;     ///< 0 never pressed, 1 pressed, 2 released above the threshold
  float startDragPosition = 0;  ///< minus the world z of the press point
  float stateMGR = 0;        ///< the same value, kept as the bar keeps it
  float dragRate = 0;        ///< pull distance 0..10, world units
  float displacementVal = 0; ///< pull-back 0..1 (dragRate / 10)
  Vec2 rectPos;              ///< the rectangle's anchored position being built
  Vec2 rectPosToReset;       ///< the rectangle's rest position
  Vec2 offset;     ///< where the rectangle is drawn now
  bool shown = false;        ///< the first-match hints are dismissed

  /// Idle again: not held, no pull, the rectangle at rest.
  void ResetPowerbar();
  /// Pointer down on the bar at the pointer's world z.
  void UIMouseDown(float pointerWorldZ);
  /// After every frame's updates while held: the pull from the pointer's world z.
  void Drag(float pointerWorldZ);
  /// Pointer up on the bar. True when the release was above the threshold after a
  /// press: AllowHitState is then 2 and the caller starts the stroke (ShootHandler).
  bool UIMouseUp();
};

}  // namespace pool
