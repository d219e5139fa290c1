#include "shot/power_bar.h"

#include <algorithm>

namespace pool {

void PowerBar::ResetPowerbar() {
  isDragging = canDrag = false;
  dragRate = startDragPosition = displacementVal = 0;
  rectPos = Vec3(rectPosToReset.x, rectPosToReset.y, rectPos.z);
}

void PowerBar::UIMouseDown(float pointerWorldZ) {
  AllowHitState = 1;
  dragRate = 0;
  isDragging = true;
  displacementVal = 0;
  startDragPosition = -pointerWorldZ;
}

void PowerBar::Drag(float pointerWorldZ) {
  if (!isDragging) return;
  dragRate = std::clamp(-pointerWorldZ - startDragPosition, 0.0f, kPowerBarFullPull);
  displacementVal = dragRate / kPowerBarFullPull;
  rectPos.y = dragRate * -18.26f - 165.0f;
}

bool PowerBar::UIMouseUp() {
  bool shoots = false;
  if (displacementVal > kPowerBarShootThreshold && AllowHitState == 1) {
    AllowHitState = 2;
    shoots = true;
  }
  isDragging = false;
  displacementVal = 0;
  return shoots;
}

}  // namespace pool
