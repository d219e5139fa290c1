/*
 * Builds controls in layers: the plain builders create an object and set its rectangle, and the
 * richer ones call them and add widgets on top. A button is a panel with a label child, a term
 * button is that button with its caption localised, and the switch and slider are panels with
 * further panels as their moving parts. The builders return references to what the engine created,
 * so callers can go on adjusting it.
 */
#include "app/screen_parts.h"

#include "engine/engine.h"
#include "engine/text/localize.h"
#include "engine/ui/widgets.h"

namespace pool::screen {

SceneObject& FullScreen(Engine& engine, const std::string& name, SceneObject* parent) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().anchorFrom = {0, 0};
  o.rect().anchorTo = {1, 1};
  // With the anchors on the parent's corners, a size adjustment of zero makes the object match its
  // parent and follow its size.
  o.rect().sizeAdjust = {0, 0};
  return o;
}

SceneObject& CanvasRoot(Engine& engine, const std::string& name, int order) {
  SceneObject& o = FullScreen(engine, name, nullptr);
  o.Add<Canvas>().drawOrder = order;
  return o;
}

SceneObject& Panel(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, Color color) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().sizeAdjust = size;
  o.rect().offset = at;
  o.Add<Image>().color = color;
  return o;
}

Text& Label(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& text,
            float fontSize, Color color) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().sizeAdjust = size;
  o.rect().offset = at;
  Text& t = o.Add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  return t;
}

Button& MakeButton(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at,
                   const std::string& text, std::function<void()> onClick) {
  SceneObject& o = Panel(engine, name, parent, size, at, kButton);
  Button& b = o.Add<Button>();
  // An empty function is not registered, since invoking one would throw; the caller can add a
  // listener later.
  if (onClick) b.onClick.Listen(std::move(onClick));
  Label(engine, "Label", &o, size, {0, 0}, text, 26, kDark).bold = true;
  return b;
}

Text& Term(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& term,
           float fontSize, Color color) {
  // The term doubles as the starting text before Localize is given it.
  Text& t = Label(engine, name, parent, size, at, term, fontSize, color);
  t.object().Add<Localize>().SetTerm(term);
  return t;
}

Button& TermButton(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at,
                   const std::string& term, std::function<void()> onClick) {
  Button& b = MakeButton(engine, name, parent, size, at, term, std::move(onClick));
  // The caption is found by the name MakeButton gives it. If that name changed, this would quietly
  // skip the translation.
  if (SceneObject* caption = b.object().FindChild("Label")) caption->Add<Localize>().SetTerm(term);
  return b;
}

Toggle& Switch(Engine& engine, const std::string& name, SceneObject* parent, Vec2 at) {
  constexpr Vec2 kSize{96, 44};
  SceneObject& o = Panel(engine, name, parent, kSize, at, {0.45f, 0.45f, 0.45f, 1});
  Toggle& t = o.Add<Toggle>();
  SceneObject& on = Panel(engine, "On", &o, kSize, {0, 0}, {0.18f, 0.68f, 0.3f, 1});
  // The green panel covers the whole track, so it must let pointer hits through to the toggle
  // beneath.
  on.Get<Image>()->raycastTarget = false;
  t.graphic = on.Get<Image>();
  t.SetIsOnWithoutNotify(false);
  return t;
}

Slider& SliderBar(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, float min,
                  float max) {
  SceneObject& o = Panel(engine, name, parent, size, at, {0.3f, 0.3f, 0.3f, 1});
  Slider& s = o.Add<Slider>();
  s.minValue = min;
  s.maxValue = max;
  SceneObject& fill = Panel(engine, "Fill", &o, {0, 0}, {0, 0}, kButton);
  // Anchored to the left edge over the full height, the fill starts with no width; the slider
  // receives it as `fillRect` below.
  fill.rect().anchorFrom = {0, 0};
  fill.rect().anchorTo = {0, 1};
  fill.Get<Image>()->raycastTarget = false;
  // The handle stands 18 units taller than the track: a track of 30 gets a handle of 48.
  SceneObject& handle = Panel(engine, "Handle", &o, {26, size.y + 18}, {0, 0}, kLight);
  handle.Get<Image>()->raycastTarget = false;
  s.fillRect = &fill;
  s.handleRect = &handle;
  // Set last, once the range and both parts are in place, and without calling listeners.
  s.SetValueWithoutNotify(min);
  return s;
}

}  // namespace pool::screen
