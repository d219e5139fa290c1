/*
 * Drives the popup's scale as a chain of coroutine steps. AnimateOut zeroes the scale, shows the
 * cover and runs Grow, which hands over to Settle; AnimateIn runs Grow alone, from whatever scale
 * is current. Both phases aim at targets derived from startScale, so it must hold the popup's own
 * scale before either one starts.
 */
#include "app/popup_animator.h"

#include "engine/engine.h"

namespace pool {

namespace {

// The steps stop once the scale is this close (Euclidean, all three axes).
constexpr float kCloseEnough = 0.1f;

Vec3 Approach(Vec3 current, Vec3 target, float speed) { return current + (target - current) * speed; }

}  // namespace

void PopUpAnimator::OnCreate() { startScale = transform().localScale; }

void PopUpAnimator::OnDeactivate() {
  if (backgroundTrigger != nullptr) backgroundTrigger->SetActive(false);
}

void PopUpAnimator::AnimateOut() {
  transform().localScale = Vec3{0, 0, 0};
  if (backgroundTrigger != nullptr) backgroundTrigger->SetActive(true);
  StartRoutine(Grow(true));
}

void PopUpAnimator::AnimateIn() { StartRoutine(Grow(false)); }

Routine PopUpAnimator::StepWait() {
  if (isOnGameScene) {
    co_await Wait(0.01f);
  } else {
    co_await NextFrame();
  }
}

Routine PopUpAnimator::Grow(bool settle) {
  const Vec3 grown = startScale * 1.1f;
  while (true) {
    transform().localScale = Approach(transform().localScale, grown, animateSpeed);
    co_await StepWait();
    // The distance spans three axes: at scale 1, 1.0486784 is 0.0513 short on each, 0.089 in all,
    // so growth ends there.
    if (Length(transform().localScale - grown) <= kCloseEnough) break;
  }
  if (settle) co_await Settle();
}

Routine PopUpAnimator::Settle() {
  while (true) {
    transform().localScale = Approach(transform().localScale, startScale, animateSpeed);
    co_await StepWait();
    if (Length(transform().localScale - startScale) <= kCloseEnough) {
      // With a share below 1 the approach only gets nearer, so this assignment is what makes the
      // end exact.
      transform().localScale = startScale;
      co_return;
    }
  }
}

}  // namespace pool
