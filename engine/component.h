#pragma once
// A component: one role of an object, driven by the engine through lifecycle
// callbacks. Order, for an object of a scene being loaded (or a new object):
//   Awake, OnEnable        when the object first becomes active (per component)
//   Start                  once, at the start of the next frame, after every
//                          object of the scene exists (before any Update)
//   FixedUpdate            per fixed step of 0.02 s (50 a second)
//   Update, LateUpdate     once a frame
//   OnDisable              when disabled or its object deactivated or destroyed
//   OnDestroy              when destroyed (end of frame), or with its scene
// `enabled` gates Start, FixedUpdate, Update and LateUpdate; deactivating the
// object also ends the component's routines, disabling the component does not.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/routine.h"

namespace pool {

class Engine;
class GameObject;
class Transform;

/// Originals to copies for one Instantiate: objects and components of the copied hierarchy.
class CloneMap {
 public:
  /// The copy of `original` when it was copied, else `original` itself (it lies outside the copy).
  template <class T>
  T* Of(T* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : static_cast<T*>(it->second);
  }

 private:
  friend class Engine;
  std::unordered_map<const void*, void*> map_;
};

class Component {
 public:
  virtual ~Component() = default;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  /// The object's name.
  const std::string& name() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  /// Enables or disables updates; raises OnEnable / OnDisable on a change.
  void SetEnabled(bool on);
  /// Enabled, on an active object, and awake.
  bool isActiveAndEnabled() const { return live_; }

  /// Starts a routine; it runs at once up to its first wait. 0 (and a warning)
  /// when the object is inactive.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;
  // A copy (for Instantiate) keeps only the settings, never the bindings.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  /// The app's window gained (true) or lost (false) the focus.
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  /// On a copy made by Instantiate, before its Awake: point references into the
  /// copied hierarchy at the copies (`field = map.Of(field);`).
  virtual void OnCloned(const CloneMap& map) { (void)map; }

 private:
  friend class Engine;
  friend class GameObject;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  GameObject* object_ = nullptr;
  Cloner cloner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;   // Awake has run
  bool live_ = false;     // OnEnable has run without a later OnDisable
  bool started_ = false;  // Start has run
  bool startQueued_ = false;
  bool doomed_ = false;   // destroyed at the end of this frame
};

}  // namespace pool

// Component::GetComponent is defined at the end of game_object.h.
#include "engine/game_object.h"
