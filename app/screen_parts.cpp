#include "app/screen_parts.h"

#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace pool::screen {

SceneObject& FullScreen(Engine& engine, const std::string& name, SceneObject* parent) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().anchorFrom = {0, 0};
  o.rect().anchorTo = {1, 1};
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
  if (onClick) b.onClick.Listen(std::move(onClick));
  Label(engine, "Label", &o, size, {0, 0}, text, 26, kDark).bold = true;
  return b;
}

}  // namespace pool::screen
