/*
 * Implements the parts of a scene object that touch its hierarchy, active state and components.
 * Parent and child links are raw pointers that SetParent keeps in step on both sides. Activity is
 * worked out by walking up the parents rather than stored. Changes to the active flag, the parent
 * or the components are passed to the engine, except on templates, which stay silent.
 */
#include "engine/scene_object.h"

#include <algorithm>

#include "engine/engine.h"

namespace pool {

SceneObject::SceneObject(Engine& engine, ObjectId id, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), id_(id) {
  transform_.owner_ = this;
}

SceneObject::~SceneObject() = default;

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool SceneObject::isActive() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeFlag_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeFlag_ == active) return;
  // Taken before the flag changes, so the engine can compare the old hierarchy state with the new
  // one.
  bool was = isActive();
  activeFlag_ = active;
  if (!template_) engine_->OnHierarchyChanged(*this, was);
}

LayoutRect& SceneObject::rect() {
  if (!rect_) rect_ = std::make_unique<LayoutRect>();
  return *rect_;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // Walking up from the new parent must not meet this object, or the hierarchy would become a loop
  // and root() would never end.
  for (SceneObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      engine_->log().Error("SetParent: " + name + " cannot go under its own descendant " + newParent->name);
      return;
    }
  }
  // World placement has to be read while the old parent is still linked.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  bool was = isActive();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
  }
  if (!template_) engine_->OnHierarchyChanged(*this, was);
}

void SceneObject::SetAsFirstSibling() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // Rotating keeps the order of the other siblings: A B C with C moved gives C A B.
  if (it != siblings.end()) std::rotate(siblings.begin(), it, it + 1);
}

SceneObject* SceneObject::FindChild(const std::string& childName) const {
  for (SceneObject* child : children_) {
    if (child->name == childName) return child;
    if (SceneObject* deeper = child->FindChild(childName)) return deeper;
  }
  return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> c, Component::Cloner cloner) {
  c->object_ = this;
  c->cloner_ = cloner;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (!template_) engine_->Attached(*this, ref);
}

}  // namespace pool
