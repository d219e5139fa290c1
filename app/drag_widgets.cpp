#include "app/drag_widgets.h"

#include "engine/engine.h"
#include "engine/ui/canvas.h"

namespace pool {

void DragAnim::OnFrameEnd() {
  if (speed != 0) t += engine().clock().deltaTime() / speed;
  if (Image* image = object().Get<Image>()) image->textureOffset = {0, t};
}

void DragMask::OnCreate() { rect = &object().rect(); }

void DragMask::OnBeginDrag(const PointerEventData& e) {
  // The way the pointer went before the drag began; the move that began it
  // comes again with the drag event of the same pointer move.
  Move(e.position - e.pressPosition - e.delta);
}

void DragMask::Move(Vec2 canvasMove) {
  if (rect == nullptr) return;
  const Vec2 move = CanvasToOffset(object(), canvasMove);
  rect->offset.x += move.x;
  rect->offset.y += move.y;
}

std::optional<Vec3> DragPanel::Project(const PointerEventData& e) const {
  if (m_DraggingPlane == nullptr || object().parent() == nullptr) return std::nullopt;
  // The canvas lies in one plane: a point of it is its canvas x and y.
  if (!CanvasRect(*object().parent()).Contains(e.position)) return std::nullopt;
  return Vec3{e.position.x, e.position.y, 0};
}

void DragPanel::OnBeginDrag(const PointerEventData& e) {
  SceneObject* parent = object().parent();
  m_DraggingPlane = parent != nullptr && parent->hasRect() ? &parent->rect() : nullptr;
  if (std::optional<Vec3> p = Project(e)) previousPos = *p;
}

void DragPanel::OnDrag(const PointerEventData& e) {
  std::optional<Vec3> p = Project(e);
  if (!p) return;
  // Both axes of the canvas plane follow the finger (a canvas lying in the
  // world's x-z plane moves along x and z; this one lies in x-y).
  const Vec2 move = CanvasToOffset(object(), {p->x - previousPos.x, p->y - previousPos.y});
  object().rect().offset.x += move.x;
  object().rect().offset.y += move.y;
  previousPos = *p;
}

void DragPanel::OnEndDrag(const PointerEventData&) {
  if (cropSystem != nullptr) cropSystem->ApplyMaskAndroid();
}

}  // namespace pool
