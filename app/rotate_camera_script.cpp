/*
 * Turns pointer movement into two rotations at the end of a frame: sideways movement spins this
 * object, vertical movement changes the pitch kept for the camera. The drag state carries over
 * from frame to frame, and without a drag the slow turn takes over.
 */
#include "app/rotate_camera_script.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/event_system.h"

namespace pool {

void RotateCameraScript::OnFrameEnd() {
  const UiEventSystem::Pointer& pointer = engine().Context<UiEventSystem>().pointer();
  const Vec3 at{pointer.position.x, pointer.position.y, 0};
  const float dt = engine().clock().deltaTime();
  if (pointer.pressedThisFrame) {
    _isRotating = true;
    // Starting from the press position makes the first offset zero, so nothing jumps.
    _mouseReference = at;
  }
  if (pointer.releasedThisFrame) {
    _isRotating = false;
  } else if (_isRotating) {
    _mouseOffset = at - _mouseReference;
    _rotation = {-_mouseOffset.y * _sensitivity, -_mouseOffset.x * _sensitivity, 0};
    // With 0.4, an offset of 10 takes off 4 degrees; a pitch of 2 stops at 0.
    x = std::clamp(x - _mouseOffset.y * _sensitivity, 0.0f, 60.0f);
    if (cameraObj != nullptr) cameraObj->transform().SetLocalEulerAngles({x, 0, 0});
    transform().Rotate({0, _mouseOffset.x * _sensitivity, 0});
    // The next offset then covers one frame's movement; otherwise the whole drag would be applied
    // again every frame.
    _mouseReference = at;
    if (cameraObj != nullptr) cameraObj->transform().LookAt({0, 0, 0});
    return;
  }
  // Idle (and on the frame of the release): a slow turn of its own.
  transform().Rotate({0, 10 * dt, 0});
}

}  // namespace pool
