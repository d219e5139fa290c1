/*
 * Builds and queries scene objects for the match window's views. Widget is the base builder;
 * GoldButton calls it twice, once for the button and once for a label nested inside it. Show and
 * IsUnder work on objects that already exist and keep no state of their own.
 */
#include "match/window/window_parts.h"

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace pool::window_parts {

SceneObject& Widget(Engine& engine, SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
  SceneObject& go = engine.CreateObject(name, &parent);
  LayoutRect& rt = go.rect();
  rt.anchorFrom = rt.anchorTo = rt.pivot = {0, 0};
  rt.offset = at;
  rt.sizeAdjust = size;
  return go;
}

SceneObject& GoldButton(Engine& engine, SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
                        const std::string& label, float fontSize, std::function<void()> onClick) {
  SceneObject& go = Widget(engine, parent, name, at, size);
  Image& img = go.Add<Image>();
  img.sprite = "rounded";
  img.type = Image::Type::Sliced;
  img.color = Color::Bytes(245, 184, 51);
  go.Add<Button>().onClick.Listen(std::move(onClick));
  // The label is a child with the button's own size at offset zero, so it covers the whole face.
  Text& t = Widget(engine, go, name + "Label", {0, 0}, size).Add<Text>();
  t.text = label;
  t.fontSize = fontSize;
  t.bold = true;
  t.color = Color::Bytes(25, 25, 25);
  t.raycastTarget = false;
  return go;
}

// A null object is accepted and ignored.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

// Climbs the parent chain from the hit object, so root itself counts as under root and a null hit
// gives false.
bool IsUnder(const SceneObject* hit, const SceneObject* root) {
  for (const SceneObject* o = hit; o != nullptr; o = o->parent())
    if (o == root) return true;
  return false;
}

}  // namespace pool::window_parts
