/*
 * Works out where UI objects land on their canvas, how groups above them affect them, and in what
 * order things are drawn. Place recurses up to the root canvas and on the way back composes each
 * parent's scale into a mapping from local rect space to canvas units; CanvasRect then adds the
 * object's own scale. The group queries walk the same parent links upward, while the drawing order
 * comes from walking children downward. Results are computed afresh on each call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/engine.h"

namespace pool {

namespace {

// Canvas units of a point in an object's local rect space: p * scale + offset.
struct Mapping {
  float sx = 1, sy = 1, ox = 0, oy = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + ox, p.y * sy + oy}; }
};

// The object's rect in its parent's local space and the mapping of that space.
bool Place(const SceneObject& o, Rect* local, Mapping* parent_map) {
  const SceneObject* parent = o.parent();
  // A canvas with another canvas above it is laid out like an ordinary child; only the topmost one
  // starts the coordinate space.
  bool is_root_canvas = o.Get<Canvas>() != nullptr && (parent == nullptr || CanvasOf(*parent) == nullptr);
  if (is_root_canvas) {
    const Canvas* c = o.Get<Canvas>();
    *local = {0, 0, c->referenceResolution.x, c->referenceResolution.y};
    *parent_map = Mapping{};
    return true;
  }
  // The top was reached without meeting a canvas, so the object is in no UI tree and has no
  // placement.
  if (!parent) return false;
  Rect parent_local;
  Mapping grand;
  if (!Place(*parent, &parent_local, &grand)) return false;
  // The parent's own scale about its pivot, on top of its parent's mapping.
  const SceneObject& p = *parent;
  Vec2 pivot = p.hasRect() ? const_cast<SceneObject&>(p).rect().pivot : Vec2{0.5f, 0.5f};
  Vec2 pp{parent_local.x + parent_local.width * pivot.x, parent_local.y + parent_local.height * pivot.y};
  bool parent_is_root = p.Get<Canvas>() != nullptr && (p.parent() == nullptr || CanvasOf(*p.parent()) == nullptr);
  Vec3 s = parent_is_root ? Vec3{1, 1, 1} : p.transform().localScale;
  Mapping m;
  m.sx = grand.sx * s.x;
  m.sy = grand.sy * s.y;
  // Scaling about the pivot maps p to p * s + pp * (1 - s). With the pivot at 640 and a scale of 2
  // the offset is -640, so 640 stays put and 740 goes to 840.
  Vec2 origin = grand.Apply({pp.x - pp.x * s.x, pp.y - pp.y * s.y});
  m.ox = origin.x;
  m.oy = origin.y;
  *parent_map = m;
  // An object without a rect is placed by the defaults, a 100 x 100 box centred in its parent.
  LayoutRect rt = o.hasRect() ? const_cast<SceneObject&>(o).rect() : LayoutRect{};
  *local = rt.RectIn(parent_local);
  return true;
}

}  // namespace

Canvas* CanvasOf(const SceneObject& object) {
  Canvas* found = nullptr;
  // The walk does not stop at the first match; each canvas found higher up replaces the last,
  // leaving the topmost.
  for (const SceneObject* o = &object; o; o = o->parent())
    if (Canvas* c = o->Get<Canvas>()) found = c;
  return found;
}

Rect CanvasRect(const SceneObject& o) {
  Rect local;
  Mapping parent_map;
  if (!Place(o, &local, &parent_map)) return {};
  bool root = o.Get<Canvas>() != nullptr && (o.parent() == nullptr || CanvasOf(*o.parent()) == nullptr);
  Vec3 s = root ? Vec3{1, 1, 1} : o.transform().localScale;
  Vec2 pivot = o.hasRect() && !root ? const_cast<SceneObject&>(o).rect().pivot : Vec2{0.5f, 0.5f};
  Vec2 pp{local.x + local.width * pivot.x, local.y + local.height * pivot.y};
  // The two opposite corners are scaled about the pivot, then taken to canvas units.
  Vec2 a{pp.x + (local.x - pp.x) * s.x, pp.y + (local.y - pp.y) * s.y};
  Vec2 b{pp.x + (local.x + local.width - pp.x) * s.x, pp.y + (local.y + local.height - pp.y) * s.y};
  Vec2 ca = parent_map.Apply(a), cb = parent_map.Apply(b);
  // A negative scale swaps the corners, so the minimum and the absolute difference keep the size
  // from going negative.
  return {std::min(ca.x, cb.x), std::min(ca.y, cb.y), std::abs(cb.x - ca.x), std::abs(cb.y - ca.y)};
}

Vec2 CanvasToOffset(const SceneObject& object, Vec2 canvasMove) {
  // The root canvas is never scaled (CanvasRect ignores its scale).
  Vec2 s{1, 1};
  // Starts at the parent because an object's own scale acts about its pivot and does not change
  // what its offset means. Under one parent scaled by 2, a canvas move of 10 becomes an offset
  // change of 5.
  for (const SceneObject* o = object.parent(); o != nullptr && o->parent() != nullptr; o = o->parent()) {
    s.x *= o->transform().localScale.x;
    s.y *= o->transform().localScale.y;
  }
  return {s.x != 0 ? canvasMove.x / s.x : 0, s.y != 0 ? canvasMove.y / s.y : 0};
}

float GroupAlpha(const SceneObject& object) {
  // Disabled groups are left out of the product; two enabled ones at 0.5 give 0.25.
  float a = 1;
  for (const SceneObject* o = &object; o; o = o->parent())
    for (FadeGroup* g : o->GetAll<FadeGroup>())
      if (g->enabled()) a *= g->alpha;
  return a;
}

bool GroupsInteractable(const SceneObject& object) {
  // One locked group anywhere above is enough, and an unlocked group nearer the object cannot undo
  // it.
  for (const SceneObject* o = &object; o; o = o->parent())
    for (FadeGroup* g : o->GetAll<FadeGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

bool GroupsBlockRaycasts(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (FadeGroup* g : o->GetAll<FadeGroup>())
      if (g->enabled() && !g->blocksRaycasts) return false;
  return true;
}

namespace {
void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
  // An inactive object drops its whole branch, whatever the flags of its children.
  if (!o.activeFlag()) return;
  out.push_back(&o);
  for (SceneObject* c : o.children()) Collect(*c, out);
}
}  // namespace

std::vector<SceneObject*> DrawOrder(const Canvas& canvas) {
  std::vector<SceneObject*> out;
  SceneObject& root = canvas.object();
  // The walk below checks flags only from the root down, so inactive objects above the canvas have
  // to be caught here.
  if (!root.isActive() || !canvas.enabled()) return out;
  Collect(root, out);
  return out;
}

std::vector<Canvas*> CanvasesBottomUp(Engine& engine) {
  std::vector<Canvas*> all;
  for (Canvas* c : engine.FindComponents<Canvas>()) {
    if (!c->enabled()) continue;
    // Only root canvases: a nested one is drawn as part of its parent's tree.
    const SceneObject* p = c->object().parent();
    if (p && CanvasOf(*p)) continue;
    all.push_back(c);
  }
  // The sort is stable, so canvases of equal drawOrder keep the order in which FindComponents
  // returned them.
  std::stable_sort(all.begin(), all.end(), [](Canvas* a, Canvas* b) { return a->drawOrder < b->drawOrder; });
  return all;
}

}  // namespace pool
