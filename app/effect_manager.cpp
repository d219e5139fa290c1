/*
 * Keeps the current effect manager in the engine's context and switches effects by position. On
 * each fixed step a trigger tests its position against the live volumes, compares the result with
 * the previous step's list and reacts only to new entries.
 */
#include "app/effect_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace pool {

EffectManager* EffectManager::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void EffectManager::OnCreate() { engine().Context<Statics>().instance = this; }

void EffectManager::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // A newer manager may have taken the slot; removing an older one must not clear it.
  if (s.instance == this) s.instance = nullptr;
}

bool TriggerVolume::Contains(Vec3 p) const {
  const Vec3 c = transform().position();
  // Faces count as inside: a size of 1 reaches 0.5 to either side of the centre.
  return std::fabs(p.x - c.x) <= size.x * 0.5f && std::fabs(p.y - c.y) <= size.y * 0.5f &&
         std::fabs(p.z - c.z) <= size.z * 0.5f;
}

void EffectTrigger::OnActivate() {
  if (effectChild != nullptr) effectChild->SetActive(true);
}

void EffectTrigger::OnTriggerEnter(const TriggerVolume& volume) {
  if (effectChild == nullptr) return;
  if (volume.HasTag("EffectEnable")) effectChild->SetActive(true);
  else if (volume.HasTag("EffectDisable")) effectChild->SetActive(false);
}

void EffectTrigger::OnFixedStep() {
  const Vec3 at = transform().position();
  std::vector<ObjectId> now;
  for (TriggerVolume* v : engine().FindComponents<TriggerVolume>()) {
    if (!v->isLive() || !v->Contains(at)) continue;
    const ObjectId id = v->object().id();
    now.push_back(id);
    // Only an entry counts: staying inside does nothing more.
    if (std::find(inside_.begin(), inside_.end(), id) == inside_.end()) OnTriggerEnter(*v);
  }
  // Volumes left or no longer live drop out here, so meeting them again counts as a new entry.
  inside_ = std::move(now);
}

}  // namespace pool
