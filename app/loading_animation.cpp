/*
 * Sets the start angle, then runs an endless routine that waits, lowers z and writes the angle
 * back.
 */
#include "app/loading_animation.h"

#include "engine/engine.h"

namespace pool {

void LoadingAnimation::OnCreate() {
  transform().SetLocalEulerAngles(angle);
  StartRoutine(Turn());
}

Routine LoadingAnimation::Turn() {
  while (true) {
    co_await Wait(0.2f);
    angle.z -= 45.0f;
    transform().SetLocalEulerAngles(angle);
  }
}

}  // namespace pool
