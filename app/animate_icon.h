#pragma once
// An icon that pulses for 1.5 s and rests at its normal size for 1.5 s, over
// and over, for as long as it is shown. The pulse is the icon's own looping
// scale tween; each showing starts a new cycle.

#include "engine/component.h"

namespace pool {

namespace tween {
class TweenScale;
}

class AnimateIcon : public Component {
 public:
  /// The looping scale tween on the same icon.
  tween::TweenScale* mTweenScale = nullptr;

 protected:
  void OnActivate() override;

 private:
  Routine Cycle();
};

}  // namespace pool
