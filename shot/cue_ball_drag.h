#pragma once
// One frame of dragging the cue ball in hand: the pointer's movement is tried
// as a whole, refused when it would leave the table's placement bounds or push
// the ball onto another, and before the break its x part only counts while the
// ball stays behind the kitchen line. Plain logic; the cue-ball view's handle
// calls it every frame the ball is held.

#include <functional>

#include "physics/vec3.h"

namespace pool {

/// Placement bounds of the cue ball's centre: |x| <= this.
constexpr float kPlacementMaxX = 16.731085f;
/// Placement bounds of the cue ball's centre: |z| <= this.
constexpr float kPlacementMaxZ = 8.102959f;

class CueBallDrag {
 public:
  /// The last candidate place was allowed along x.
  bool canMoveX = false;

  /// The cue controller's tests of a candidate place: another ball lies closer
  /// than a diameter; the place is past the kitchen line before the break.
  using PlaceTest = std::function<bool(const Vec3&)>;

  /// The ball's place after a frame's pointer movement.
  Vec3 Step(const Vec3& position, const Vec3& mouseWorldVelocity, const PlaceTest& penetrated,
            const PlaceTest& outOfKitchenLine);
};

}  // namespace pool
