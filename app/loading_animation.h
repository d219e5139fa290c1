#pragma once
// A spinner that turns in 45-degree steps, one every 0.2 s (a full turn in
// 1.6 s). It starts turning when created; hiding it stops it for good.

#include "core/math.h"
#include "engine/component.h"

namespace pool {

class LoadingAnimation : public Component {
 public:
  /// Start angles in degrees; the z angle is the one turned.
  Vec3 angle{0, 0, 0};

 protected:
  void OnCreate() override;

 private:
  Routine Turn();
};

}  // namespace pool
