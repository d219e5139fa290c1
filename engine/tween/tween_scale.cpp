/*
 * Drives local scale from the engine clock, either through a component's own looping timeline or
 * through a per-object set of tweens.
 */
#include "engine/tween/tween_scale.h"

#include "engine/engine.h"

namespace pool::tween {

void TweenScale::OnFrame() {
  // Building the timeline on the first frame lets settings assigned after activation still count.
  if (restart_) {
    timeline_ = Timeline(duration, TweenOptions{ease, style, 0, {}});
    restart_ = false;
  }
  if (timeline_.finished()) return;
  const float share = timeline_.Advance(engine().clock().deltaTime());
  if (share >= 0) transform().localScale = Lerp(from, to, share);
}

TweenRunner& TweenRunner::Of(SceneObject& object) {
  if (TweenRunner* runner = object.Get<TweenRunner>()) return *runner;
  return object.Add<TweenRunner>();
}

TweenId TweenRunner::ScaleTo(Vec3 target, float seconds, TweenOptions options) {
  Transform* t = &transform();
  // The start value is the scale at the time of this call, even when a delay follows.
  return tweens_.To<Vec3>(t->localScale, target, seconds, [t](Vec3 s) { t->localScale = s; }, std::move(options));
}

void TweenRunner::OnFrame() { tweens_.Update(engine().clock().deltaTime()); }

}  // namespace pool::tween
