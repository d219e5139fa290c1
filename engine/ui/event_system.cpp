/*
 * Turns pointer and key calls into callbacks on scene objects. A press raycasts the canvases from
 * the top down, climbs from the hit to the nearest handler and remembers press and drag targets by
 * id; later moves and the release look those ids up again. The press has to come first: without
 * one, a move is mere hovering and a release does no more than place the pointer. The this-frame
 * flags stay set until EndFrame clears them.
 */
#include "engine/ui/event_system.h"

#include <cmath>

#include "engine/engine.h"

namespace pool {

namespace {

class EstimatedMetrics : public TextMetrics {
 public:
  float Width(const std::string& text, float size, bool) const override {
    size_t cps = 0;
    // Continuation bytes (10xxxxxx) are skipped, so a code point counts once: the four bytes of
    // "Zo\xC3\xAB" make 3, which at size 20 gives 3 * 20 * 0.55 = 33.
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++cps;
    return static_cast<float>(cps) * size * 0.55f;
  }
};

const EstimatedMetrics kEstimate;

bool Catches(SceneObject& o) {
  for (Graphic* g : o.GetAll<Graphic>())
    if (g->enabled() && g->raycastTarget) return true;
  return false;
}

// Every live filter on the object lets the point hit it.
bool FiltersPass(SceneObject& o, Vec2 p) {
  for (const auto& c : o.components()) {
    if (!c->isLive()) continue;
    if (auto* f = dynamic_cast<RaycastFilter*>(c.get()); f && !f->IsRaycastLocationValid(p, nullptr)) return false;
  }
  return true;
}

// A scroll view's viewport clips what lies under it (as the window draws it).
bool Clips(const SceneObject& o) {
  for (ScrollView* sr : o.GetAll<ScrollView>())
    if (sr->viewport == nullptr || sr->viewport == &o) return true;
  if (o.parent())
    for (ScrollView* sr : o.parent()->GetAll<ScrollView>())
      if (sr->viewport == &o) return true;
  return false;
}

// The point lies inside every clipping viewport above the object: a row
// scrolled out of its list is not drawn there, so it takes no press there.
bool InsideClips(const SceneObject& o, Vec2 p) {
  for (const SceneObject* a = o.parent(); a != nullptr; a = a->parent())
    if (Clips(*a) && !CanvasRect(*a).Contains(p)) return false;
  return true;
}

}  // namespace

const TextMetrics& UiEventSystem::metrics() const { return metrics_ ? *metrics_ : kEstimate; }

SceneObject* UiEventSystem::Raycast(Vec2 p) const {
  std::vector<Canvas*> canvases = CanvasesBottomUp(engine_);
  // Both lists are walked from the back, so the first object that passes is the topmost one.
  // Whether it is interactable plays no part: a disabled button still stops the ray.
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    std::vector<SceneObject*> order = DrawOrder(**c);
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
      SceneObject& obj = **o;
      if (!obj.isActive() || !Catches(obj) || !GroupsBlockRaycasts(obj)) continue;
      if (CanvasRect(obj).Contains(p) && FiltersPass(obj, p) && InsideClips(obj, p)) return &obj;
    }
  }
  return nullptr;
}

bool UiEventSystem::IsPointerOverObject() const { return Raycast(pointer_.position) != nullptr; }

PointerHandler* UiEventSystem::HandlerOn(SceneObject& o, bool drag) const {
  for (const auto& c : o.components()) {
    if (!c->isLive()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c.get());
    if (h && (drag ? h->TakesDrag() : h->TakesPress())) return h;
  }
  return nullptr;
}

SceneObject* UiEventSystem::FindHandler(SceneObject* from, bool drag) const {
  for (SceneObject* o = from; o; o = o->parent())
    if (HandlerOn(*o, drag)) return o;
  return nullptr;
}

// Targets are kept as ids and looked up at each use, because a callback may remove or deactivate
// the object in between; then the result is null and the event is dropped.
PointerHandler* UiEventSystem::Resolve(ObjectId id, bool drag) const {
  if (!id) return nullptr;
  SceneObject* o = engine_.FindById(id);
  if (!o || !o->isActive()) return nullptr;
  return HandlerOn(*o, drag);
}

PointerEventData UiEventSystem::Data(Vec2 p) const {
  PointerEventData d;
  d.position = p;
  d.pressPosition = press_position_;
  d.delta = p - last_position_;
  d.dragging = dragging_;
  return d;
}

void UiEventSystem::PointerDown(Vec2 p) {
  pointer_.position = p;
  pointer_.held = true;
  pointer_.pressedThisFrame = true;
  press_position_ = last_position_ = p;
  dragging_ = false;
  drag_target_ = 0;
  SceneObject* hit = Raycast(p);
  pointer_.pressBeganOverUi = hit != nullptr;
  SceneObject* target = FindHandler(hit, false);
  press_target_ = target ? target->id() : 0;
  // A press elsewhere ends the editing of a focused field.
  InputField* focused = FocusedField();
  // A press on the field itself leaves it focused. The old field ends before the new target hears
  // of the press, so onEndEdit listeners run first.
  if (focused && (!target || &focused->object() != target)) focused->DeactivateInputField();
  selected_ = target ? target->id() : 0;
  // Resolved afresh, since an onEndEdit listener called just above may have changed the target.
  if (PointerHandler* h = Resolve(press_target_, false)) h->OnPointerDown(Data(p));
  // The drag goes to the first handler up from the hit that takes drags.
  SceneObject* drag = FindHandler(hit, true);
  drag_target_ = drag ? drag->id() : 0;
}

void UiEventSystem::PointerMove(Vec2 p) {
  pointer_.position = p;
  if (!pointer_.held) {
    last_position_ = p;
    return;
  }
  if (!dragging_ && drag_target_) {
    float dx = p.x - press_position_.x, dy = p.y - press_position_.y;
    // Measured from the press, not from the last move. The first delta covers just the move that
    // crossed the limit: after steps of 4, 4 and 4 units along x, OnDrag gets 4, not 12.
    if (std::hypot(dx, dy) >= kDragThreshold) {
      dragging_ = true;
      // A drag that belongs to another handler cancels the press (no click).
      if (press_target_ && press_target_ != drag_target_) {
        if (PointerHandler* h = Resolve(press_target_, false)) h->OnPointerUp(Data(p));
        // Cleared so that PointerUp sends this handler neither a second OnPointerUp nor a click.
        press_target_ = 0;
      }
      if (PointerHandler* h = Resolve(drag_target_, true)) h->OnBeginDrag(Data(p));
    }
  }
  if (dragging_)
    if (PointerHandler* h = Resolve(drag_target_, true)) h->OnDrag(Data(p));
  // Updated after the callbacks, because Data takes the delta from it.
  last_position_ = p;
}

void UiEventSystem::PointerUp(Vec2 p) {
  pointer_.position = p;
  if (!pointer_.held) return;
  pointer_.held = false;
  pointer_.releasedThisFrame = true;
  // Built while dragging_ still holds, so OnPointerUp, OnPointerClick and OnEndDrag get the same
  // data.
  PointerEventData d = Data(p);
  if (PointerHandler* h = Resolve(press_target_, false)) {
    h->OnPointerUp(d);
    // A click needs the release over the element that took the press.
    SceneObject* over = FindHandler(Raycast(p), false);
    // A drag the pressed element handles itself still ends in a click when released over it. The
    // second Resolve covers a handler that OnPointerUp has disabled or removed.
    if (over && over->id() == press_target_ && (!dragging_ || drag_target_ == press_target_))
      if (PointerHandler* again = Resolve(press_target_, false)) again->OnPointerClick(d);
  }
  if (dragging_)
    if (PointerHandler* h = Resolve(drag_target_, true)) h->OnEndDrag(d);
  press_target_ = drag_target_ = 0;
  dragging_ = false;
  last_position_ = p;
}

void UiEventSystem::TypeText(const std::string& text) {
  if (InputField* f = FocusedField()) f->Insert(text);
}

void UiEventSystem::PressKey(InputField::Key key) {
  if (InputField* f = FocusedField()) f->PressKey(key);
}

SceneObject* UiEventSystem::currentSelectedObject() const {
  SceneObject* o = selected_ ? engine_.FindById(selected_) : nullptr;
  // The id is kept while the object is inactive, so unless another selection is made it counts as
  // selected again once reactivated.
  return o && o->isActive() ? o : nullptr;
}

void UiEventSystem::SetSelectedObject(SceneObject* object) { selected_ = object ? object->id() : 0; }

InputField* UiEventSystem::FocusedField() const {
  // Focus lives in the fields themselves; SetSelectedObject does not move it.
  for (InputField* f : engine_.FindComponents<InputField>())
    if (f->isFocused()) return f;
  return nullptr;
}

bool UiEventSystem::Click(SceneObject& object) {
  if (!object.isActive() || !CanvasOf(object)) return false;
  Vec2 c = CanvasRect(object).center();
  PointerDown(c);
  PointerUp(c);
  return true;
}

bool UiEventSystem::ClickByName(const std::string& name) {
  SceneObject* o = engine_.Find(name);
  return o ? Click(*o) : false;
}

std::optional<std::string> UiEventSystem::TextOf(const std::string& name) const {
  SceneObject* o = engine_.Find(name);
  if (!o) return std::nullopt;
  if (Text* t = o->FindBelow<Text>()) return t->text;
  return std::nullopt;
}

void UiEventSystem::EndFrame() {
  pointer_.pressedThisFrame = false;
  pointer_.releasedThisFrame = false;
  for (bool& k : keys_) k = false;
}

}  // namespace pool
