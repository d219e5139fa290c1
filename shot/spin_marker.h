#pragma once
// The spin marker: where the cue tip will meet the cue ball, PositionX (side)
// and PositionY (top or back), each -1..1 with (0, 0) the centre. Two inputs
// move it: the spin ball's drag handle and the spin-point mover that follows
// the finger over the large ball picture.

#include <functional>

#include "core/math.h"
#include "shot/button0.h"

namespace pool {

class BallPivot {
 public:
  /// Red-dot offset on the spin button's icon per unit of tip offset, screen units.
  static constexpr float kRedDotScale = 35.0f;

  Vec3 strPosition{0, 30.46f, 0};  ///< the sphere's rest position (world)
  /// The marker sphere over the large ball: its local and its world position.
  struct Sphere {
    Vec3 localPosition;
    Vec3 position{0, 30.46f, 0};
  } ballSphere;
  float PositionX = 0;             ///< side offset, -1..1
  float PositionY = 0;             ///< vertical offset, -1..1
  Vec2 redDot;                     ///< anchored position of the spin button's red dot
  Vec2 tempVec;                    ///< last red-dot position
  /// The spin ball's drag handle (ball index -1: never the cue ball's).
  Button0 button;
  /// The panel switcher's spin panel toggle (ShowPivotSetting); it closes an open panel.
  std::function<void()> sbb;

  /// Start: the sphere's world position now is its rest position; the handle's
  /// hold moves the marker and its release hides the panel.
  void Start(Vec3 sphereWorldPosition);
  /// While the spin ball's handle is held: its locelPosition is the pointer's
  /// offset from the handle on the table plane, clamped to its radius.
  void MovePivot(Button0& btn);
  void MovePivot(Vec3 locelPosition, float radius);
  /// The handle let go: the spin panel toggles (closes when open).
  void HidePivot(Button0& btn);
  /// Sets the offset directly (the spin-point mover, the computer, the other device).
  void SetInfo(float posX, float posY);
  /// Back to the centre after a shot.
  void Reset();

 private:
  bool subscribed_ = false;
};

/// The spin-point mover: follows the finger inside a disc of radius R around the
/// world's vertical axis at the large ball's height.
class PivotPointMove {
 public:
  static constexpr float kHeight = 30.46f;
  /// Offset saturates at +-1 beyond this many units on each axis.
  static constexpr float kFullOffset = 4.5f;

  bool isMoving = false;
  float R = 6.3f;
  float zPos = -0.3f;
  Vec3 ballPos;   ///< the point being placed (world)
  Vec3 position;  ///< the mover's own world position

  /// Pointer down on the mover's collider.
  void PointerDown();
  /// The pointer's world point (main camera).
  static Vec3 GetWorldPointConvertedPosition(Vec3 pointerWorld) { return pointerWorld; }
  /// After every frame's updates while moving: the pointer's world point, and
  /// whether the pointer was released this frame.
  void Step(Vec3 pointerWorld, bool releasedThisFrame, BallPivot& ballPivot);
};

}  // namespace pool
