/*
 * Moves points and rotations between an object's own space and world space by climbing the parent
 * chain one level per call. Nothing is cached, so a change to an ancestor's local values shows in
 * the next read. The setters turn a world value into the parent's space and store only local
 * fields.
 */
#include "engine/transform.h"

#include "engine/scene_object.h"

namespace pool {

const Transform* Transform::parent() const {
  SceneObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::ToWorld(Vec3 local) const {
  Vec3 here = localPosition + localRotation * Scale(localScale, local);
  const Transform* p = parent();
  return p ? p->ToWorld(here) : here;
}

Vec3 Transform::ToLocal(Vec3 world) const {
  const Transform* p = parent();
  // Undoes the ancestors before this object, the reverse of the order in ToWorld.
  Vec3 inParent = p ? p->ToLocal(world) : world;
  Vec3 v = localRotation.Inverse() * (inParent - localPosition);
  // An axis scaled to zero has no inverse, so it yields 0 instead of infinity or NaN.
  auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {div(v.x, localScale.x), div(v.y, localScale.y), div(v.z, localScale.z)};
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->ToWorld(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition = p ? p->ToLocal(world) : world;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  localRotation = p ? p->rotation().Inverse() * world : world;
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it was.
  if (Dot(dir, dir) == 0) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

Vec2 LayoutRect::SizeIn(Vec2 parentSize) const {
  return {parentSize.x * (anchorTo.x - anchorFrom.x) + sizeAdjust.x,
          parentSize.y * (anchorTo.y - anchorFrom.y) + sizeAdjust.y};
}

Rect LayoutRect::RectIn(const Rect& parent) const {
  // With a parent 800 wide, anchors 0 and 1, a centred pivot and sizeAdjust -20, the width is 780,
  // px is 400 and the left edge is 400 - 390 = 10.
  Vec2 size = SizeIn({parent.width, parent.height});
  float ax0 = parent.x + parent.width * anchorFrom.x, ax1 = parent.x + parent.width * anchorTo.x;
  float ay0 = parent.y + parent.height * anchorFrom.y, ay1 = parent.y + parent.height * anchorTo.y;
  // The pivot sits at the anchor reference point (the anchors' span at the pivot) plus the offset.
  float px = ax0 + (ax1 - ax0) * pivot.x + offset.x;
  float py = ay0 + (ay1 - ay0) * pivot.y + offset.y;
  return {px - size.x * pivot.x, py - size.y * pivot.y, size.x, size.y};
}

}  // namespace pool
