#pragma once
// The coin effect's holder and the switch of an effect by trigger volumes:
// `EffectManager` is reached through the device (its instance), and an
// `EffectTrigger` shows its effect when enabled and when its object enters a
// volume tagged "EffectEnable", and hides it in one tagged "EffectDisable".

#include <vector>

#include "core/math.h"
#include "engine/component.h"

namespace pool {

class EffectManager : public Component {
 public:
  struct Statics {
    EffectManager* instance = nullptr;
  };
  static EffectManager* instance(Engine& engine);

  SceneObject* coinEffect = nullptr;

  /// Nothing to set up.
  void Init() {}

 protected:
  void OnCreate() override;
  void OnRemove() override;
};

/// A box in the world that objects sense entering: centred on its object's
/// world position, `size` across along the world's axes.
class TriggerVolume : public Component {
 public:
  Vec3 size{1, 1, 1};
  bool Contains(Vec3 worldPoint) const;
};

class EffectTrigger : public Component {
 public:
  SceneObject* effectChild = nullptr;

  /// Entering a volume: "EffectEnable" shows the effect, "EffectDisable" hides it.
  void OnTriggerEnter(const TriggerVolume& volume);

 protected:
  void OnActivate() override;
  /// Notes the volumes the object's position has entered since the last frame.
  void OnFixedStep() override;

 private:
  std::vector<ObjectId> inside_;
};

}  // namespace pool
