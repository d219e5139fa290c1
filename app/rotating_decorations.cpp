/*
 * Turns objects a little each frame, with the steps scaled by the frame time so that the speed
 * does not depend on the frame rate.
 */
#include "app/rotating_decorations.h"

#include <cmath>

#include "engine/engine.h"

namespace pool {

void Rotate::OnFirstFrame() { angle = transform().eulerAngles(); }

void Rotate::OnFrame() {
  angle.y += 100 * engine().clock().deltaTime();
  transform().SetEulerAngles(angle);
}

void RotateObject::OnFrame() { transform().Rotate(rotateSpeed * engine().clock().deltaTime()); }

void Rotateshine::OnFrame() {
  const float dt = engine().clock().deltaTime();
  step += 10 * dt;
  transform().Rotate({0, 0, -300 * dt});
  // Dividing the sine by 70 keeps the size within about 1.4 percent of `scale`.
  const float s = scale * (1 + std::sin(step) / 70);
  transform().localScale = {s, s, s};
}

}  // namespace pool
