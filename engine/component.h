#pragma once
// A component: one role of an object, driven by the engine through lifecycle
// callbacks. Order, for an object of a scene being loaded (or a new object):
//   OnCreate, OnActivate   when the object first becomes active (per component)
//   OnFirstFrame           once, at the start of the next frame, after every
//                          object of the scene exists (before any OnFrame)
//   OnFixedStep            per fixed step of 0.02 s (50 a second)
//   OnFrame, OnFrameEnd    once a frame
//   OnDeactivate           when disabled or its object deactivated or removed
//   OnRemove               when removed (end of frame), or with its scene
// `enabled` gates OnFirstFrame, OnFixedStep, OnFrame and OnFrameEnd; deactivating the
// object also ends the component's routines, disabling the component does not.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/routine.h"

namespace pool {

class Engine;
class SceneObject;
class Transform;

/// Originals to copies for one CopyObject: objects and components of the copied hierarchy.
class CopyMap {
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

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  /// The object's name.
  const std::string& name() const;
  bool HasTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  /// Enables or disables updates; raises OnActivate / OnDeactivate on a change.
  void SetEnabled(bool on);
  /// Enabled, on an active object, and awake.
  bool isLive() const { return live_; }

  /// Starts a routine; it runs at once up to its first wait. 0 (and a warning)
  /// when the object is inactive.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  template <class T>
  T* Get() const;

 protected:
  Component() = default;
  // A copy (for CopyObject) keeps only the settings, never the bindings.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnFrameEnd() {}
  virtual void OnDeactivate() {}
  virtual void OnRemove() {}
  /// The app went to the background (true) or came back (false).
  virtual void OnAppPause(bool paused) { (void)paused; }
  /// The app's window gained (true) or lost (false) the focus.
  virtual void OnAppFocus(bool focused) { (void)focused; }
  /// On a copy made by CopyObject, before its OnCreate: point references into the
  /// copied hierarchy at the copies (`field = map.Of(field);`).
  virtual void OnCopied(const CopyMap& map) { (void)map; }

 private:
  friend class Engine;
  friend class SceneObject;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  SceneObject* object_ = nullptr;
  Cloner cloner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;   // OnCreate has run
  bool live_ = false;     // OnActivate has run without a later OnDeactivate
  bool started_ = false;  // OnFirstFrame has run
  bool startQueued_ = false;
  bool doomed_ = false;   // destroyed at the end of this frame
};

}  // namespace pool

// Component::Get is defined at the end of scene_object.h.
#include "engine/scene_object.h"
