/*
 * Turns a finger's pull into a pull-back of 0 to 1 and decides on release whether it was a shot. A
 * press stores the start point, a drag measures from it, and the release reads the pull-back the
 * last drag left, so they must come in that order. AllowHitState limits one press to one shot.
 */
#include "shot/power_bar.h"

#include <algorithm>
#include <cmath>

namespace pool {

PowerBarCue::PowerBarCue(Vec2 restPosition) : rectPos(restPosition), rectPosToReset(restPosition) {
  offset = rectPosToReset;
  // OnTimeEnds marks the hints dismissed, so shown is cleared after it.
  OnTimeEnds();
  shown = false;
}

void PowerBarCue::RaiseTimeEnd() {
  // The bar's own OnTimeEnds is the first subscriber, from its creation on.
  OnTimeEnds();
  // Handlers run from a copy, so one that changes the subscriber list does not upset the loop.
  auto handlers = OnTimeEnd;
  for (auto& f : handlers) f();
}

void PowerBarCue::ResetPowerbar() {
  isDragging = canDrag = false;
  dragRate = startDragPosition = displacementVal = 0;
  offset = rectPosToReset;
}

void PowerBarCue::OnEnable() {
  ResetPowerbar();
  CueHighlight = cueGlowHighlight = false;
}

void PowerBarCue::OnDisable() { handTutorial = false; }

void PowerBarCue::OnTimeEnds() {
  arrorForTutorial = false;
  CueHighlight = cueGlowHighlight = false;
  pullBAck = AdjustPower = false;
  shown = true;
}

void PowerBarCue::UIMouseDown(float pointerWorldZ) {
  if (CloseAll) CloseAll();
  handTutorial = false;
  AllowHitState = 1;
  dragRate = 0;
  isDragging = true;
  displacementVal = 0;
  startDragPosition = stateMGR = -pointerWorldZ;
}

void PowerBarCue::Drag(float pointerWorldZ) {
  if (!isDragging) return;
  // Pressed at z 2 and pulled to -3: the start is -2, so 3 - (-2) = 5 and the pull-back is 0.5.
  dragRate = std::clamp(-pointerWorldZ - startDragPosition, 0.0f, kMaxDrag);
  displacementVal = dragRate / kMaxDrag;
  // The bar slides down with the finger, from y = -165 whatever its rest height.
  rectPos.y = dragRate * -18.26f - 165.0f;
  offset = rectPos;
}

bool PowerBarCue::UIMouseUp(bool localToMove) {
  bool shoot = false;
  if (displacementVal > kHitThreshold && AllowHitState == 1) {
    AllowHitState = 2;
    shoot = true;
    if (localToMove) {
      if (onLocalShot) onLocalShot();
      shown = true;
    }
  }
  isDragging = false;
  // Must follow the threshold test above, which reads it.
  displacementVal = 0;
  return shoot;
}

void PowerBarCue::Hints(const HintState& s) {
  if (s.firstMatch) {
    if (shown) {
      arrorForTutorial = CueHighlight = cueGlowHighlight = false;
      pullBAck = false;
    } else {
      arrorForTutorial = CueHighlight = cueGlowHighlight = !isDragging;
      pullBAck = true;
    }
    AdjustPower = false;
  }
  if (s.oneBallMode) {
    if (s.oneBallTutorial) {
      pullBAck = false;
      AdjustPower = true;
      CueHighlight = cueGlowHighlight = !isDragging;
      glowAlpha = std::fabs(std::sin(2 * s.time));
    }
    arrowX = arrowX + 15 * std::sin(4 * s.time);
  }
}

}  // namespace pool
