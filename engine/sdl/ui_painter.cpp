/*
 * Walks the UI tree and turns its live components into renderer calls. BatchUi takes the canvases
 * bottom first and Paint recurses through each, drawing an object's own graphics before its
 * children so that children end up on top. Opacity, tint and rectangle are worked out afresh at
 * each object, while clipping is held as a stack in the renderer and follows the recursion.
 * PaintUi adds the flush that draws the batches.
 */
#include "engine/sdl/ui_painter.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace pool {

namespace {

gfx::Color ToGfx(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
DrawArea ToLayout(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

TextDraw StyleOf(const Text& t, float alpha) {
  TextDraw s;
  s.size = t.fontSize;
  s.color = ToGfx(t.color, alpha);
  s.bold = t.bold;
  s.wrap = t.wrap;
  // The alignment's numeric value is read as row * 3 + column, so the enum's order matters: 5
  // gives column 2, right, and row 1, middle.
  int a = static_cast<int>(t.alignment);
  s.h_align = a % 3 == 0 ? HAlign::Left : a % 3 == 1 ? HAlign::Center : HAlign::Right;
  s.v_align = a / 3 == 0 ? VAlign::Top : a / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
  return s;
}

// The state tint a selectable on the same object gives this graphic.
Color TintFor(const SceneObject& o, const Graphic& g) {
  // The first selectable that targets this graphic decides. Without one the result is white, which
  // leaves a colour unchanged when multiplied.
  for (Selectable* s : o.GetAll<Selectable>())
    if (s->Target() == &g) return s->CurrentTint();
  return {1, 1, 1, 1};
}

void Paint(SceneObject& o, Renderer& r, float time) {
  // An inactive object hides its whole subtree, since the children are painted from this call.
  if (!o.activeFlag()) return;
  float alpha = GroupAlpha(o);
  Rect rect = CanvasRect(o);
  DrawArea lr = ToLayout(rect);
  for (const auto& c : o.components()) {
    if (!c->isLive()) continue;
    // Image and Text are graphics too, so they must be tested before the general Graphic branch,
    // which would otherwise take them.
    if (auto* img = dynamic_cast<Image*>(c.get())) {
      SpriteDraw s;
      // An image without a sprite draws as a plain rectangle of its colour.
      s.sprite = img->sprite.empty() ? "white" : img->sprite;
      s.color = ToGfx(img->color * TintFor(o, *img), alpha);
      s.sliced = img->type == Image::Type::Sliced;
      if (img->type == Image::Type::Filled) {
        s.fill_amount = img->fillAmount;
        s.fill_method = img->fillMethod == Image::FillMethod::Horizontal ? FillMethod::Horizontal
                        : img->fillMethod == Image::FillMethod::Vertical ? FillMethod::Vertical
                                                                          : FillMethod::Radial360;
        s.fill_from_end = img->fillOrigin == 1;
      }
      s.offset = {img->textureOffset.x, img->textureOffset.y};
      if (s.color.a > 0) r.DrawSprite(lr, s);
    } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
      TextDraw s = StyleOf(*txt, alpha);
      Color tint = TintFor(o, *txt);
      s.color = ToGfx(txt->color * tint, alpha);
      if (s.color.a > 0) r.DrawText(lr, txt->text, s);
    } else if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      // A graphic that makes its own triangles (a gradient).
      UiMesh mesh;
      // A graphic that reports no mesh draws nothing.
      if (!g->BuildMesh(rect, mesh)) continue;
      const Color tint = g->color * TintFor(o, *g);
      std::vector<ColoredVertex> vertices;
      vertices.reserve(mesh.vertices.size());
      for (const UiMesh::Vertex& v : mesh.vertices)
        vertices.push_back({v.position.x, v.position.y, ToGfx(v.color * tint, alpha)});
      r.DrawColoredTriangles(vertices, mesh.triangles);
    }
  }
  // A focused field shows its caret, blinking twice a second.
  if (InputField* f = o.Get<InputField>(); f && f->isFocused() && f->textComponent &&
                                                     std::fmod(time, 1.0f) < 0.5f) {
    Text& t = *f->textComponent;
    // The caret is placed with the text component's own rectangle and style, so that it lines up
    // with the glyphs.
    DrawArea tr = ToLayout(CanvasRect(t.object()));
    TextDraw s = StyleOf(t, alpha);
    DrawArea caret = r.CaretRect(tr, f->DisplayText(), s, f->caretPosition());
    r.DrawRect(caret, s.color);
  }
  // A scroll view's viewport clips what lies under it.
  bool clips = false;
  // To clip, a viewport must be the scroll view's own object or, by the parent test below, its
  // direct child.
  for (ScrollView* sr : o.GetAll<ScrollView>())
    if (sr->viewport == nullptr || sr->viewport == &o) clips = true;
  if (!clips && o.parent())
    for (ScrollView* sr : o.parent()->GetAll<ScrollView>())
      if (sr->viewport == &o) clips = true;
  // Pushed after the object's own graphics, so only its children are cut. Push and pop test the
  // same flag, which keeps the clip stack balanced.
  if (clips) r.PushClip(lr);
  for (SceneObject* child : o.children()) Paint(*child, r, time);
  if (clips) r.PopClip();
}

}  // namespace

float FontMetrics::Width(const std::string& text, float size, bool bold) const {
  Font* f = renderer_.font(bold);
  // Without a font the width is estimated at 0.55 of the size per byte: 4 letters at size 20 give
  // 44.
  return f ? f->PreferredWidth(text, size) : static_cast<float>(text.size()) * size * 0.55f;
}

void BatchUi(Engine& engine, Renderer& renderer, float time) {
  for (Canvas* c : CanvasesBottomUp(engine)) {
    if (!c->object().isActive()) continue;
    Paint(c->object(), renderer, time);
  }
}

void PaintUi(Engine& engine, Renderer& renderer, float time) {
  BatchUi(engine, renderer, time);
  renderer.FlushUi();
}

}  // namespace pool
