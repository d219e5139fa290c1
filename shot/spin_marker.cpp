#include "shot/spin_marker.h"

#include <algorithm>
#include <cmath>

namespace pool {

void BallPivot::MovePivot(Vec3 locelPosition, float radius) {
  sphereLocal = Vec3(locelPosition.x, locelPosition.z, 0);
  if (radius > 0) {
    PositionX = locelPosition.x / radius;
    PositionY = locelPosition.z / radius;
  }
  redDotX = kRedDotScale * PositionX;
  redDotY = kRedDotScale * PositionY;
}

void BallPivot::SetInfo(float posX, float posY) {
  PositionX = posX;
  PositionY = posY;
  redDotX = kRedDotScale * posX;
  redDotY = kRedDotScale * posY;
}

void BallPivot::Reset() {
  spherePosition = strPosition;
  sphereLocal = Vec3();
  PositionX = PositionY = 0;
  redDotX = redDotY = 0;
}

bool PivotPointMove::Follow(Vec3 pointerWorld, BallPivot& pivot, bool releasedThisFrame) {
  if (!isMoving) return false;
  ballPos = pointerWorld;
  bool set = false;
  if (std::sqrt(ballPos.x * ballPos.x + ballPos.z * ballPos.z) < R) {
    ballPos.y = kPivotMoveHeight;
    position = ballPos;
    pivot.SetInfo(std::clamp(ballPos.x / kPivotMoveFull, -1.0f, 1.0f),
                  std::clamp(ballPos.z / kPivotMoveFull, -1.0f, 1.0f));
    set = true;
  }
  if (releasedThisFrame) isMoving = false;
  return set;
}

}  // namespace pool
