#include "shot/cue_ball_drag.h"

#include <cmath>


namespace pool {

Vec3 CueBallDrag::Step(const Vec3& position, const Vec3& mouseWorldVelocity, const PlaceTest& penetrated,
                       const PlaceTest& outOfKitchenLine) {
  const Vec3 move(mouseWorldVelocity.x, 0, mouseWorldVelocity.z);
  if (std::fabs(position.x) <= kPlacementMaxX && std::fabs(position.z) <= kPlacementMaxZ) {
    const Vec3 q = position + move;
    if (std::fabs(q.x) > kPlacementMaxX || std::fabs(q.z) > kPlacementMaxZ || penetrated(q)) return position;
    // The re-spot search can leave the ball past the kitchen line when balls lie
    // on it; a drag back toward the kitchen must still move it there.
    canMoveX = !outOfKitchenLine(q) || q.x < position.x;
  }
  return canMoveX ? position + move : position + Vec3(0, 0, move.z);
}

}  // namespace pool
