/*
 * Forwards a component's calls to its object and to the engine, which runs its callbacks and
 * routines.
 */
#include "engine/component.h"

#include "engine/engine.h"

namespace pool {

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
const std::string& Component::name() const { return object_->name; }
bool Component::HasTag(const std::string& tag) const { return object_->HasTag(tag); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Unattached or on a template only the flag changes; a copy takes it over and the engine reads
  // it when waking.
  if (object_ && !object_->template_) engine().Refresh(*this);
}

RoutineId Component::StartRoutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { engine().StopRoutine(*this, id); }
void Component::StopAllRoutines() { engine().StopRoutines(*this); }

}  // namespace pool
