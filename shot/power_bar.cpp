#include "shot/power_bar.h"

#include <algorithm>

namespace pool {

PowerBarCue::PowerBarCue(Vec2 restPosition) : rectPos(restPosition), rectPosToReset(restPosition) {
  offset = rectPosToReset;
}

void PowerBarCue::ResetPowerbar() {
  isDragging = canDrag = false;
  dragRate = startDragPosition = displacementVal = 0;
  offset = rectPosToReset;
}

void PowerBarCue::UIMouseDown(float pointerWorldZ) {
  AllowHitState = 1;
  dragRate = 0;
  isDragging = true;
  displacementVal = 0;
  startDragPosition = stateMGR = -pointerWorldZ;
}

void PowerBarCue::Drag(float pointerWorldZ) {
  if (!isDragging) return;
  dragRate = std::clamp(-pointerWorldZ - startDragPosition, 0.0f, kMaxDrag);
  displacementVal = dragRate / kMaxDrag;
  // The bar slides down with the finger, from y = -165 whatever its rest height.
  rectPos.y = dragRate * -18.26f - 165.0f;
  offset = rectPos;
}

bool PowerBarCue::UIMouseUp() {
  bool shoot = false;
  if (displacementVal > kHitThreshold && AllowHitState == 1) {
    AllowHitState = 2;
    shoot = true;
    shown = true;
  }
  isDragging = false;
  displacementVal = 0;
  return shoot;
}

}  // namespace pool
