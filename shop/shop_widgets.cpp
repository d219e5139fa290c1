/*
 * Builds the plain pieces of the shop's code-made screens, each on top of the last: Group places
 * an object, Panel adds an Image to it, and MakeButton adds a Button and a Label child to a Panel.
 * The references returned belong to objects the engine made.
 */
#include "shop/shop_widgets.h"

#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace pool::shop_ui {

SceneObject& Group(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().sizeAdjust = size;
  o.rect().offset = at;
  return o;
}

SceneObject& Panel(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, Color color) {
  SceneObject& o = Group(engine, name, parent, size, at);
  o.Add<Image>().color = color;
  return o;
}

Text& Label(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& text,
            float fontSize, Color color) {
  Text& t = Group(engine, name, parent, size, at).Add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  return t;
}

Button& MakeButton(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at,
                   const std::string& text, std::function<void()> onClick, Color color) {
  SceneObject& o = Panel(engine, name, parent, size, at, color);
  Button& b = o.Add<Button>();
  // The default onClick is empty and is not registered; a caller can still listen on the returned
  // button.
  if (onClick) b.onClick.Listen(std::move(onClick));
  Label(engine, "Label", &o, size, {0, 0}, text, 18, kDark).bold = true;
  return b;
}

}  // namespace pool::shop_ui
