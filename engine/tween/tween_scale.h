#pragma once
// A scale tween that sits on a UI object and plays while it is enabled: from
// one scale to another over a length of seconds, once, restarting, or back and
// forth (a pulsing icon). Enabling it again starts it from the beginning; the
// settings are read when it starts, so a screen may set them after adding it.

#include "core/math.h"
#include "engine/component.h"
#include "engine/tween/tween.h"

namespace pool::tween {

class TweenScale : public Component {
 public:
  Vec3 from{1, 1, 1};
  Vec3 to{1.1f, 1.1f, 1.1f};
  float duration = 1;  ///< seconds from `from` to `to`
  Ease ease = Ease::Linear;
  Loop style = Loop::PingPong;

 protected:
  void OnActivate() override { restart_ = true; }
  void OnFrame() override;

 private:
  bool restart_ = true;
  Timeline timeline_{0, {}};
};

/// The tweens of one object, advanced every frame by the engine clock; they
/// stop with the object. Reached through Of(), which adds it when missing.
class TweenRunner : public Component {
 public:
  static TweenRunner& Of(SceneObject& object);
  TweenSet& tweens() { return tweens_; }

  /// Tweens the object's local scale to `target` over `seconds`.
  TweenId ScaleTo(Vec3 target, float seconds, TweenOptions options = {});

 protected:
  void OnFrame() override;

 private:
  TweenSet tweens_;
};

}  // namespace pool::tween
