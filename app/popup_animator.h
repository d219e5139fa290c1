#pragma once
// The grow-in animation every popup plays when it opens: from nothing it grows
// toward 1.1 times its own scale, then settles on its own scale exactly.

#include "core/math.h"
#include "engine/component.h"

namespace pool {

class PopUpAnimator : public Component {
 public:
  /// The popup's own scale, taken when the component is created.
  Vec3 startScale{1, 1, 1};
  /// Share of the remaining distance covered per step.
  float animateSpeed = 0.4f;
  /// On match screens steps are 0.01 s apart instead of one frame apart.
  bool isOnGameScene = false;
  /// Dark full-screen cover behind the popup; may be empty.
  SceneObject* backgroundTrigger = nullptr;

  /// Plays the opening animation. Starting it again while it runs starts a
  /// second run beside the first, as a second open would.
  void AnimateOut();
  /// Only the growth phase: the popup stays at its grown scale.
  void AnimateIn();

 protected:
  void OnCreate() override;
  void OnDeactivate() override;

 private:
  Routine Grow(bool settle);
  Routine Settle();
  Routine StepWait();
};

}  // namespace pool
