/*
 * Turns pointer presses and movement into cue rotation and a gliding fine-aim cursor. A grab zone
 * raises drag events that switch SmoothCueController on and off, and its Update then turns the
 * caller's forward axis by the pointer's movement since the last step. SetFrame has to run before
 * a press is reported and before each Update, since both read the stored pointer. CueStateManager
 * works on flags the caller owns, and the two cursors share one glide scheme of a waiting frame
 * followed by steps.
 */
#include "shot/aim_input.h"

#include <algorithm>
#include <cmath>

namespace pool {

namespace SCC {

void CueControllerColliderEvent::PointerDown() {
  held_ = true;
  for (auto& f : OnDragStart) f();
}

void CueControllerColliderEvent::PointerUp() {
  // A release without a press on this zone is dropped, so OnDragEnd runs once per hold.
  if (!held_) return;
  held_ = false;
  for (auto& f : OnDragEnd) f();
}

// Leaves y alone and keeps the horizontal length up to rounding; nothing is renormalised. (1, 0,
// 0) turned by 90 becomes (0, 0, -1).
Vec3 TurnAboutUp(Vec3 v, float degrees) {
  const float a = degrees * 3.14159265358979f / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  return Vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

SmoothCueController::SmoothCueController(CueControllerColliderEvent& back, CueControllerColliderEvent& front)
    : CueBackCollider(back), CueFrontCollider(front) {
  for (CueControllerColliderEvent* zone : {&CueBackCollider, &CueFrontCollider}) {
    // The callbacks hold this object's address and are not removed again, so the zones must not
    // raise events once the controller is gone.
    zone->OnDragStart.push_back([this] { OnBeginDrag(); });
    zone->OnDragEnd.push_back([this] { OnEndDrag(); });
  }
}

void SmoothCueController::OnBeginDrag() {
  // A press on the second zone during a drag must not reset the start point, or the movement since
  // the last step would be lost.
  if (isDragging) return;
  isDragging = true;
  lastDragPosition = GetMouseWorldPosition();
}

void SmoothCueController::OnEndDrag() { isDragging = false; }

void SmoothCueController::SetSpeed(bool Slow) {
  // SlowState picks the branch in Update and speed scales the degrees, so the two have to change
  // together.
  SlowState = Slow;
  speed = Slow ? slowSpeed : fastSpeed;
}

Vec2 SmoothCueController::GetMouseWorldPosition() const { return {frame_.pointerWorld.x, frame_.pointerWorld.z}; }

Vec2 SmoothCueController::GetDeltaAxes() const { return GetMouseWorldPosition() - lastDragPosition; }

void SmoothCueController::RotateCueWithAngle(Vec3& forward) const {
  forward = TurnAboutUp(forward, frame_.dt * SmoothParameter);
}

int SmoothCueController::rotAnglePlusMinus(Vec2) const { return 0; }

Vec2 SmoothCueController::GetMousePosition(Vec3 v) {
  tempVec = {v.x, v.z};
  return tempVec;
}

Vec3 SmoothCueController::GetWorldPointConvertedPosition() const {
  return Vec3(frame_.pointerWorld.x, frame_.cueY, frame_.pointerWorld.z);
}

void SmoothCueController::Update(const DragGate& gate, bool masse, float aimLineLength, float sensCoef,
                                 Vec3& forward) {
  // Returning before lastDragPosition moves on means that movement made behind a closed gate is
  // applied in the first open step.
  if (!isDragging || !gate.open()) return;
  deltaTemp = GetDeltaAxes();
  // The clamped value only feeds the thresholds below; the rotation uses deltaTemp unclamped.
  speedDelta = std::clamp(std::sqrt(deltaTemp.x * deltaTemp.x + deltaTemp.y * deltaTemp.y), 0.0f, 8.0f);
  if (speedDelta > 0.02f && SlowState) {
    const float L = aimLineLength;
    if (masse) {
      speedModificator = 5.5f;
    } else {
      // The closer the ball, the faster the factor: L = 40 gives 5.5, L = 5 gives 10.75, and L =
      // 0.5 gets the extra term too and reaches about 16.36.
      speedModificator = 5.5f + 6 * (1 - L / 40);
      if (L < 1) speedModificator += 5 * (1 - L / 40);
    }
  } else if (speedDelta > 0.04f) {
    speedModificator = 14.5f;
  } else {
    speedModificator = 0;
  }
  xDeg = 0;
  yDeg = 0;
  const float S = sensCoef;
  const Vec2 p = GetMouseWorldPosition();
  const Vec3 c = frame_.cuePosition;
  const float yPart = friction * (deltaTemp.y * static_cast<float>(speed));
  const float xPart = friction * (deltaTemp.x * static_cast<float>(speed));
  // The signs follow the finger around the cue: a circle in one sense makes
  // both parts negative, in the other both positive.
  yDeg = (p.x - c.x > 0 ? -yPart : yPart) * S;
  xDeg = (p.y - c.z < 0 ? -xPart : xPart) * S;
  const float dx = p.x - c.x, dz = p.y - c.z;
  // Falls in a straight line from 1 at the cue to 0 at 35 units, so 7 units away gives 0.8.
  distanceSpeed = 1 - std::sqrt(dx * dx + dz * dz) / 35;
  // Pointer from (6, 0) to (6, 2) with the cue at the origin, speed 12 and S = 2.7: yPart is 2.4,
  // yDeg is -6.48 and xDeg is 0, so the cue turns toward +z.
  rotDeg = xDeg + yDeg;
  fromRotation = Quat::LookRotation(forward);
  // Closes part of the gap to the target each frame, a tenth at dt = 0.02. The clamp makes frames
  // of 0.2 s or longer land on the target instead of overshooting.
  mainSpeed = mainSpeed + (speedModificator - mainSpeed) * std::clamp(5 * frame_.dt, 0.0f, 1.0f);
  if (rotDeg != 0) forward = TurnAboutUp(forward, rotDeg * frame_.dt * mainSpeed * distanceSpeed);
  lastDragPosition = GetMouseWorldPosition();
}

}  // namespace SCC

void CueStateManager::OnPress(bool& DraggingCue, bool& sideControlled) {
  isDragging = true;
  DraggingCue = true;
  sideControlled = true;
}

void CueStateManager::LateUpdate(bool held, bool releasedThisFrame, bool noPanelOpen, bool& DraggingCue) {
  if (releasedThisFrame) {
    if (noPanelOpen) DraggingCue = false;
    isDRAGGING = false;
  }
  // Tested after the release, so a frame reporting both leaves isDRAGGING on.
  if (held) isDRAGGING = true;
}

namespace {

float Distance(Vec3 a, Vec3 b) { return Length(a - b); }

}  // namespace

PointCubeinput::PointCubeinput() { StartGlide(); }

void PointCubeinput::SetMovePosition(Vec3 pos, bool moveImd) {
  // Compares with the last target, not with the cursor. Written as a negation, it also turns away
  // NaN coordinates.
  if (!(Distance(movePosition, pos) > smoothDistance)) return;
  movePosition = pos;
  if (moveImd) {
    gliding_ = false;
    coroutineStopped = true;
    // While a glide is running neither branch is needed: Update picks up the new target by itself,
    // without another waiting frame.
    position = movePosition;
  } else if (coroutineStopped) {
    StartGlide();
  }
}

void PointCubeinput::Update(bool releasedThisFrame) {
  // Handled before the step, so the cursor does not move in the frame of the release.
  if (releasedThisFrame) {
    gliding_ = false;
    coroutineStopped = true;
  }
  // A glide waits one frame before each step: a glide started this frame moves next frame.
  if (gliding_ && !waitFrame_) {
    position = position + (movePosition * sensitivity - position) * MoveStep;
    if (Distance(position, movePosition) >= stopDistance) {
      coroutineStopped = false;
    } else {
      coroutineStopped = true;
      gliding_ = false;
    }
  }
  waitFrame_ = false;
}

UIPointCubeInput::UIPointCubeInput() {
  gliding_ = true;
  waitFrame_ = true;
}

void UIPointCubeInput::SetMovePosition(Vec3 pos, bool moveImd) {
  const Vec3 d = movePosition - pos;
  // Only x and y count; a target that differs in z alone is ignored.
  if (!(std::sqrt(d.x * d.x + d.y * d.y) > smoothDistance)) return;
  movePosition = pos;
  if (moveImd) {
    gliding_ = false;
    coroutineStopped = true;
    rTransform = {movePosition.x, movePosition.y};
  } else if (coroutineStopped) {
    gliding_ = true;
    waitFrame_ = true;
  }
}

void UIPointCubeInput::Update(bool releasedThisFrame) {
  if (releasedThisFrame) {
    gliding_ = false;
    coroutineStopped = true;
  }
  if (gliding_ && !waitFrame_) {
    rTransform = rTransform + (Vec2{movePosition.x, movePosition.y} - rTransform) * MoveStep;
    const Vec2 d = rTransform - Vec2{movePosition.x, movePosition.y};
    if (std::sqrt(d.x * d.x + d.y * d.y) >= stopDistance) {
      coroutineStopped = false;
    } else {
      coroutineStopped = true;
      gliding_ = false;
    }
  }
  waitFrame_ = false;
}

}  // namespace pool
