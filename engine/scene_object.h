#pragma once
// An object of a scene: a name, a tag, an active flag, a place in the
// hierarchy, a transform, and its components. Objects are made and owned by
// the Engine (CreateObject, CopyObject) and removed by Engine::Remove.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace pool {

class Engine;

/// Identifies an object for the whole run of its engine; never reused.
using ObjectId = std::uint64_t;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  Engine& engine() const { return *engine_; }
  ObjectId id() const { return id_; }

  std::string name;
  std::string tag = "Untagged";
  bool HasTag(const std::string& t) const { return tag == t; }

  /// The object's own flag.
  bool activeFlag() const { return activeFlag_; }
  /// Active itself and under active parents: only then do its components run.
  bool isActive() const;
  /// Sets the own flag; raises OnCreate/OnActivate or OnDeactivate below as the hierarchy state changes.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  /// The rect transform of a UI object, made on first use.
  LayoutRect& rect();
  bool hasRect() const { return rect_ != nullptr; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  /// The top of this object's hierarchy.
  SceneObject& root();
  /// Moves under `parent` (null: to the top); keeps the world placement when `keepWorld`.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  /// The first descendant (depth first, inactive ones too) with this name, or null.
  SceneObject* FindChild(const std::string& childName) const;
  /// Moves the object to the front of its parent's children (drawn first, listed first).
  void SetAsFirstSibling();

  /// Adds a component; on an active object its OnCreate and OnActivate run at once
  /// (while a scene is being built, when the builder returns).
  template <class T, class... Args>
  T& Add(Args&&... args);
  /// The first component of type T (or derived), or null.
  template <class T>
  T* Get() const;
  template <class T>
  std::vector<T*> GetAll() const;
  /// The first T on this object or a descendant (active ones unless includeInactive).
  template <class T>
  T* FindBelow(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindAllBelow(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  SceneObject(Engine& engine, ObjectId id, std::string name);
  void Attach(std::unique_ptr<Component> c, Component::Cloner cloner);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Engine* engine_;
  ObjectId id_;
  bool activeFlag_ = true;
  bool keep_ = false;       // kept across scene loads (on a root)
  bool template_ = false;   // an inert template: never runs, never found
  bool doomed_ = false;     // destroyed at the end of this frame
  bool dying_ = false;      // being removed right now
  Transform transform_;
  std::unique_ptr<LayoutRect> rect_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& SceneObject::Add(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  Component::Cloner cloner = nullptr;
  if constexpr (std::is_copy_constructible_v<T>) {
    cloner = [](const Component& original) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(original));
    };
  }
  Attach(std::move(c), cloner);
  return ref;
}

template <class T>
T* SceneObject::Get() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAll() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) out.push_back(t);
  return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !isActive()) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (SceneObject* child : children_) {
    child->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneObject::FindBelow(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::FindAllBelow(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* Component::Get() const {
  return object_->Get<T>();
}

}  // namespace pool
