/*
 * Locks and unlocks input by switching the interactable flag of canvas groups, and shows a message
 * popup on top of that lock. The earlier flags sit in one State shared through the engine, keyed
 * by object id. Locks are not counted: a single EnableAllCanvas undoes however many
 * DisableAllObjects calls came before it.
 */
#include "app/open_close_popup.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace pool {

namespace {

// Walks up from the object through its parents; a null object gives false.
bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* object) {
  for (const SceneObject* o = object; o != nullptr; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// A group above, on or below the kept popup decides the popup's own input.
bool AroundKept(const SceneObject& object, const SceneObject* keep) {
  return keep != nullptr && (IsAncestorOrSelf(&object, keep) || IsAncestorOrSelf(keep, &object));
}

}  // namespace

const SceneObject* AppResources::Load(const std::string& name) const {
  // The first template with the name wins, and null entries are skipped.
  for (const SceneObject* t : templates)
    if (t != nullptr && t->name == name) return t;
  return nullptr;
}

void OpenClosePopup::DisableAllObjects(Engine& engine, const SceneObject* keep) {
  State& state = engine.Context<State>();
  for (FadeGroup* group : engine.FindComponents<FadeGroup>()) {
    SceneObject& object = group->object();
    if (AroundKept(object, keep)) continue;
    // Example: a group starts at true, and the first lock saves true and sets false. Saving again
    // on a second lock would record false, and the group would stay locked after the unlock.
    const bool known = std::any_of(state.saved.begin(), state.saved.end(),
                                   [&](const State::Saved& s) { return s.object == object.id(); });
    // A second lock keeps the flag from before the first one.
    if (!known) state.saved.push_back({object.id(), group->interactable});
    group->interactable = false;
  }
}

void OpenClosePopup::EnableAllCanvas(Engine& engine) {
  State& state = engine.Context<State>();
  for (const State::Saved& s : state.saved) {
    // Looked up by id because the object may have been removed while the lock held; such entries
    // are skipped.
    if (SceneObject* object = engine.FindById(s.object)) {
      if (FadeGroup* group = object->Get<FadeGroup>()) group->interactable = s.interactable;
    }
  }
  // Emptying the list makes a repeated unlock harmless and lets the next lock record current
  // flags.
  state.saved.clear();
}

void OpenClosePopup::openPopupWindowNoButton(Engine& engine, const std::string& message) {
  const SceneObject* original = engine.Context<AppResources>().Load(kNoButtonTemplate);
  if (original == nullptr) {
    // Locking without a popup to close would leave the screen locked for good.
    engine.log().Error(std::string("popup template ") + kNoButtonTemplate + " missing; message not shown: " + message);
    return;
  }
  // The lock comes before the copy, so groups inside the new popup are not caught by it.
  DisableAllObjects(engine);
  SceneObject& popup = engine.CopyObject(*original);
  if (SceneObject* line = popup.FindChild("Message")) {
    if (Text* label = line->Get<Text>()) label->text = message;
  }
}

void OpenClosePopup::closePopupWindowNoButton(Engine& engine) {
  SceneObject* popup = engine.Find(kNoButtonTemplate);
  if (popup == nullptr) popup = engine.Find(std::string(kNoButtonTemplate) + "(Clone)");
  // With no popup found the lock is left alone, since another popup may be holding it.
  if (popup == nullptr) return;
  engine.Remove(*popup);
  EnableAllCanvas(engine);
}

}  // namespace pool
