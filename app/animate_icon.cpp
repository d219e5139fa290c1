#include "app/animate_icon.h"

#include "engine/engine.h"
#include "engine/tween/tween_scale.h"

namespace pool {

void AnimateIcon::OnActivate() { StartRoutine(Cycle()); }

Routine AnimateIcon::Cycle() {
  while (true) {
    co_await Wait(1.5f);
    // Back to normal size on the tween library's default curve.
    tween::TweenRunner::Of(object()).ScaleTo(Vec3{1, 1, 1}, 0.2f);
    if (mTweenScale != nullptr) mTweenScale->SetEnabled(false);
    co_await Wait(1.5f);
    if (mTweenScale != nullptr) mTweenScale->SetEnabled(true);
  }
}

}  // namespace pool
