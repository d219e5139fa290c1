#pragma once
// Helpers of forms and touch areas: `InputNavigator` moves to the field
// below on Tab, `SetInputFieldTexture` keeps an input field's caret plain and
// in place, and `IgnoreUiRaycastWhenInactive` lets the pointer hit its object
// only while the object is active in the hierarchy.

#include "core/math.h"
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace pool {

class UiEventSystem;

class InputNavigator : public Component {
 public:
  /// The device's UI event system, taken at the first frame.
  UiEventSystem* system = nullptr;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

class SetInputFieldTexture : public Component {
 public:
  /// The own input field, found once.
  InputField* inputField = nullptr;
  /// Where the caret sits (its local position).
  Vec3 pos{0, 0, 0};

 protected:
  void OnFrameEnd() override;
};

class IgnoreUiRaycastWhenInactive : public Component, public RaycastFilter {
 public:
  bool IsRaycastLocationValid(Vec2 point, const void* eventCamera) const override;
};

}  // namespace pool
