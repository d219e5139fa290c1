/*
 * Keeps the tree of objects: parent and child links, the active flag and the attached components.
 * An object counts as active when it and all its ancestors are switched on, so changes to a flag
 * or parent first note the old state and then let the engine compare and run callbacks. Objects
 * marked as templates skip that report, which keeps them inert.
 */
#include "engine/game_object.h"

#include "engine/engine.h"

namespace pool {

GameObject::GameObject(Engine& engine, ObjectId id, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), id_(id) {
  transform_.owner_ = this;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  if (!template_) engine_->OnHierarchyChanged(*this, was);
}

RectTransform& GameObject::rect() {
  if (!rect_) rect_ = std::make_unique<RectTransform>();
  return *rect_;
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // Refuses a parent at or below this object, since the resulting loop would make the upward walks
  // endless.
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      engine_->log().Error("SetParent: " + name + " cannot go under its own descendant " + newParent->name);
      return;
    }
  }
  // Read before relinking, because the world pose depends on the old parent.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  bool was = activeInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
  }
  if (!template_) engine_->OnHierarchyChanged(*this, was);
}

GameObject* GameObject::FindChild(const std::string& childName) const {
  // Depth first: a match deep under the first child wins over a later direct child.
  for (GameObject* child : children_) {
    if (child->name == childName) return child;
    if (GameObject* deeper = child->FindChild(childName)) return deeper;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c, Component::Cloner cloner) {
  c->object_ = this;
  c->cloner_ = cloner;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (!template_) engine_->Attached(*this, ref);
}

}  // namespace pool
