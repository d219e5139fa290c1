#include "app/input_helpers.h"

#include "engine/engine.h"
#include "engine/ui/event_system.h"

namespace pool {

void InputNavigator::OnFirstFrame() { system = &engine().Context<UiEventSystem>(); }

void InputNavigator::OnFrame() {
  if (system == nullptr || !system->KeyPressedThisFrame(UiEventSystem::KeyPress::Tab)) return;
  SceneObject* selected = system->currentSelectedObject();
  Selectable* from = selected != nullptr ? selected->Get<Selectable>() : nullptr;
  if (from == nullptr) return;
  Selectable* next = from->FindSelectableOnDown();
  if (next == nullptr) return;
  // Leaving a field ends its editing, as selecting anything else does.
  if (InputField* left = from->object().Get<InputField>()) left->DeactivateInputField();
  // A field takes the click that starts its editing, as a tap on it would.
  if (InputField* field = next->object().Get<InputField>()) {
    PointerEventData click;
    click.position = CanvasRect(field->object()).center();
    click.pressPosition = click.position;
    field->OnPointerClick(click);
  }
  system->SetSelectedObject(&next->object());
}

void SetInputFieldTexture::OnFrameEnd() {
  if (inputField == nullptr) inputField = object().Get<InputField>();
  if (inputField == nullptr) return;
  SceneObject* caret = inputField->object().FindChild(inputField->object().name + " Input Caret");
  if (caret == nullptr) return;
  // The caret draws plain: a picture set on it would tint it or hide it.
  if (Image* look = caret->Get<Image>()) look->sprite.clear();
  caret->transform().localPosition = pos;
}

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Vec2, const void*) const { return object().isActive(); }

}  // namespace pool
