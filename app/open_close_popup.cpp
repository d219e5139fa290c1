#include "app/open_close_popup.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace pool {

namespace {

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
  for (const GameObject* o = object; o != nullptr; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// A group above, on or below the kept popup decides the popup's own input.
bool AroundKept(const GameObject& object, const GameObject* keep) {
  return keep != nullptr && (IsAncestorOrSelf(&object, keep) || IsAncestorOrSelf(keep, &object));
}

}  // namespace

const GameObject* AppResources::Load(const std::string& name) const {
  for (const GameObject* t : templates)
    if (t != nullptr && t->name == name) return t;
  return nullptr;
}

void OpenClosePopup::DisableAllObjects(Engine& engine, const GameObject* keep) {
  State& state = engine.Context<State>();
  for (CanvasGroup* group : engine.FindComponents<CanvasGroup>()) {
    GameObject& object = group->gameObject();
    if (AroundKept(object, keep)) continue;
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
    if (GameObject* object = engine.FindById(s.object)) {
      if (CanvasGroup* group = object->GetComponent<CanvasGroup>()) group->interactable = s.interactable;
    }
  }
  state.saved.clear();
}

void OpenClosePopup::openPopupWindowNoButton(Engine& engine, const std::string& message) {
  const GameObject* original = engine.Context<AppResources>().Load(kNoButtonTemplate);
  if (original == nullptr) {
    // Locking without a popup to close would leave the screen locked for good.
    engine.log().Error(std::string("popup template ") + kNoButtonTemplate + " missing; message not shown: " + message);
    return;
  }
  DisableAllObjects(engine);
  GameObject& popup = engine.Instantiate(*original);
  if (GameObject* line = popup.FindChild("Message")) {
    if (Text* label = line->GetComponent<Text>()) label->text = message;
  }
}

void OpenClosePopup::closePopupWindowNoButton(Engine& engine) {
  GameObject* popup = engine.Find(kNoButtonTemplate);
  if (popup == nullptr) popup = engine.Find(std::string(kNoButtonTemplate) + "(Clone)");
  if (popup == nullptr) return;
  engine.Destroy(*popup);
  EnableAllCanvas(engine);
}

}  // namespace pool
