/*
 * Carries one stroke through shared fields: the bar sets pull-back and force, the release starts
 * it, and each frame slides the cue until it strikes. RessetBallPivot must run before another
 * strike can come.
 */
#include "shot/stroke.h"

namespace pool {

void Stroke::PowerStep(float displacementVal, SHOTPOWER_TYPE type) {
  const pool::PowerStep step = ApplyPowerBar(displacementVal, type);
  cueDisplacement = step.cueDisplacement;
  cueForceValue = step.cueForceValue;
}

bool Stroke::ShootHandler(int allowHitState, bool pocketCallPending) {
  if (pocketCallPending || allowHitState != 2) return false;
  isShoting = true;
  return true;
}

Stroke::Step Stroke::AnimateCue(float frameTime, bool hasStrikeListener) {
  cueDisplacement = SlideCue(cueDisplacement, cueForceValue, frameTime);
  Step step = Step::Sliding;
  // The pull-back stays at 0 after a strike, so without resetScheduled every later frame would
  // strike again.
  if (!resetScheduled && StrikeReached(cueDisplacement)) {
    step = hasStrikeListener ? Step::Strike : Step::EndedWithoutStrike;
    cueDisplacement = 0;
    resetScheduled = true;
  }
  return step;
}

void Stroke::RessetBallPivot() {
  isShoting = false;
  resetScheduled = false;
  checkCuePosition = Vec3(0, 0, -1) * ballRadius;
}

}  // namespace pool
