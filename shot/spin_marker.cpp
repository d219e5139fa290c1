/*
 * Turns drag and pointer positions into the tip offset, and keeps the marker sphere and the red
 * dot in step with it. A handle drag moves all three, while SetInfo, which the point mover uses,
 * leaves the sphere alone.
 */
#include "shot/spin_marker.h"

#include <algorithm>
#include <cmath>

namespace pool {

void BallPivot::Start(Vec3 sphereWorldPosition) {
  ballSphere.position = sphereWorldPosition;
  strPosition = sphereWorldPosition;
  button.ballindex = -1;
  // A repeated Start only moves the rest position. Handlers added twice would toggle the panel
  // twice on one release. They capture this, so the pivot must stay at its address.
  if (subscribed_) return;
  subscribed_ = true;
  button.OnButton.push_back([this](Button0& btn) { MovePivot(btn); });
  button.OnButtonUp.push_back([this](Button0& btn) { HidePivot(btn); });
}

void BallPivot::MovePivot(Button0& btn) { MovePivot(btn.locelPosition, btn.radius); }

void BallPivot::HidePivot(Button0&) {
  if (sbb) sbb();
}

void BallPivot::MovePivot(Vec3 locelPosition, float radius) {
  ballSphere.localPosition = Vec3(locelPosition.x, locelPosition.z, 0);
  ballSphere.position = strPosition + ballSphere.localPosition;
  // A zero radius keeps the last offset instead of dividing by zero.
  if (radius > 0) {
    PositionX = locelPosition.x / radius;
    PositionY = locelPosition.z / radius;
  }
  tempVec = Vec2{PositionX, PositionY} * kRedDotScale;
  redDot = tempVec;
}

void BallPivot::SetInfo(float posX, float posY) {
  PositionX = posX;
  PositionY = posY;
  tempVec = Vec2{posX, posY} * kRedDotScale;
  redDot = tempVec;
}

void BallPivot::Reset() {
  ballSphere.position = strPosition;
  ballSphere.localPosition = Vec3();
  PositionX = PositionY = 0;
  redDot = Vec2{0, 0};
}

void PivotPointMove::PointerDown() {
  isMoving = true;
  ballPos = position;
}

void PivotPointMove::Step(Vec3 pointerWorld, bool releasedThisFrame, BallPivot& ballPivot) {
  if (!isMoving) return;
  ballPos = pointerWorld;
  if (std::sqrt(ballPos.x * ballPos.x + ballPos.z * ballPos.z) < R) {
    ballPos.y = kHeight;
    position = ballPos;
    ballPivot.SetInfo(std::clamp(ballPos.x / kFullOffset, -1.0f, 1.0f), std::clamp(ballPos.z / kFullOffset, -1.0f, 1.0f));
  }
  // Outside the disc test, so a release anywhere ends the move.
  if (releasedThisFrame) isMoving = false;
}

}  // namespace pool
