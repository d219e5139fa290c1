#pragma once
// One running game instance: its scenes, objects, clock, routines,
// preferences, log and per-device state. Two Engines in one process share
// nothing; they are two devices.
//
// Index
//   construction      Engine(options)
//   frames            Step, Advance, Pause, Focus
//   scenes            RegisterScene, LoadScene, LoadSceneInBackground, activeSceneName, KeepAcrossScenes
//   objects           CreateObject, CreateTemplate, CopyObject, Remove
//   lookup            Find, FindByTag, FindComponent(s), FindById
//   device state      Context<T>()
//   services          clock, prefs, log
//
// One frame, Engine::Step(dt):
//   1. the clock advances by dt (frameCount + 1)
//   2. OnFirstFrame of every component that became active since the last such pass
//   3. OnFixedStep for each 0.02 s fixed step now due (0, 1 or more)
//   4. OnFrame
//   5. routines whose wait is over (Wait, NextFrame, Until)
//   6. OnFrameEnd
//   7. routines waiting for EndOfFrame
//   8. the frame boundary: removed objects go (OnDeactivate, OnRemove), then a
//      scene load asked for this frame, then background loads advance (and
//      activate when allowed)

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/preferences.h"
#include "engine/routine.h"
#include "engine/scene_load.h"
#include "engine/scene_object.h"

namespace pool {

struct EngineOptions {
  /// The app's data folder; the preferences live in it. Empty: preferences in memory only.
  std::filesystem::path dataFolder{};
  /// Frames a background load takes to reach 0.9.
  int sceneLoadFrames = 10;
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;

  explicit Engine(EngineOptions options = {});
  /// Destroys every object (OnDeactivate, OnRemove), then the device state; saves changed preferences.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- frames ----
  /// Runs one frame of `dt` seconds (clamped to 0 .. Clock::kMaxDeltaTime).
  void Step(float dt);
  /// Runs frames of `dt` until at least `seconds` have passed; returns the frames run.
  int Advance(float seconds, float dt = Clock::kFixedDeltaTime);
  /// The app went to the background (true) or came back (false): OnAppPause on every live component.
  void Pause(bool paused);
  /// The window lost (false) or gained (true) the focus: OnAppFocus on every live component.
  void Focus(bool focused);
  bool paused() const { return paused_; }

  // ---- scenes ----
  /// Registers (or replaces) the builder that makes a scene's objects.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  /// Replaces every object not kept across scenes by the scene's objects: at once
  /// between frames, at the end of the frame during one. False (and an error
  /// line) for a scene that is not registered.
  bool LoadScene(const std::string& name);
  /// Loads a scene in the background; null (and an error line) for a scene that is not registered.
  std::shared_ptr<SceneLoad> LoadSceneInBackground(const std::string& name, bool allowActivation = true);
  /// The name of the scene loaded last; empty before the first.
  const std::string& activeSceneName() const { return activeScene_; }
  /// Keeps the object's whole hierarchy (from its root) across scene loads.
  void KeepAcrossScenes(SceneObject& object);

  // ---- objects ----
  /// A new active object in the active scene (under `parent` when given).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// An inert object to copy with CopyObject: it never runs, is never found, and lives for the run.
  SceneObject& CreateTemplate(std::string name);
  /// A copy of `original` with its children and copyable components, named
  /// original's name + "(Clone)"; it wakes at once when active.
  SceneObject& CopyObject(const SceneObject& original, SceneObject* parent = nullptr);
  /// Removes the object and its children at the end of the frame.
  void Remove(SceneObject& object);
  /// Removes one component at the end of the frame.
  void Remove(Component& component);

  // ---- lookup ----
  /// The first active object with this name, or null.
  SceneObject* Find(const std::string& name) const;
  /// The first active object with this tag, or null.
  SceneObject* FindByTag(const std::string& tag) const;
  std::vector<SceneObject*> FindAllByTag(const std::string& tag) const;
  /// The object with this id while it exists, or null.
  SceneObject* FindById(ObjectId id) const;
  /// Every T on active objects (on all objects when includeInactive), in creation order.
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const;

  // ---- device state ----
  /// This device's single T, made on first use (from the Engine& when T takes
  /// one, else default), destroyed with the engine in reverse order of making.
  template <class T>
  T& Context();
  template <class T>
  bool HasContext() const { return contextIndex_.count(std::type_index(typeid(T))) != 0; }

  // ---- services ----
  const Clock& clock() const { return clock_; }
  /// Sets the frame rate the window loop aims at (-1: unlimited).
  void SetTargetFrameRate(int fps) { clock_.targetFrameRate_ = fps; }
  Preferences& prefs() { return *prefs_; }
  /// The app's data folder; empty when the device keeps nothing on disk.
  const std::filesystem::path& dataFolder() const { return options_.dataFolder; }
  Log& log() { return log_; }

 private:
  friend class Component;
  friend class SceneObject;
  friend struct WaitSeconds;
  friend struct WaitFor;

  struct ContextSlot {
    virtual ~ContextSlot() = default;
  };
  template <class T>
  struct TypedSlot : ContextSlot {
    template <class... A>
    explicit TypedSlot(A&&... a) : value(std::forward<A>(a)...) {}
    T value;
  };

  // Lifecycle.
  void Wake(SceneObject& object);
  void Refresh(Component& c);
  void OnHierarchyChanged(SceneObject& object, bool wasActive);
  void Call(Component& c, void (Component::*fn)(), const char* what);
  void Attached(SceneObject& object, Component& c);

  // Routines.
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineId id);
  void StopRoutines(Component& owner);
  void ResumeRoutines(bool endOfFrame);
  void Resume(detail::RoutineState& state);
  void Kill(detail::RoutineState& state);
  void SweepRoutines();
  void Park(detail::RoutineState& state, detail::WaitKind kind, float seconds, std::function<bool()> until);

  // Frame boundary and scenes.
  void RunStarts();
  void FrameBoundary();
  void DestroyDoomed();
  void ApplyScene(const std::string& name);
  void AdvanceLoads();
  void MarkDoomed(SceneObject& object);
  void Unlink(SceneObject& object);
  SceneObject& Copy(const SceneObject& original, SceneObject* parent, std::vector<SceneObject*>& made, CopyMap& map);
  std::vector<Component*> LiveComponents() const;

  EngineOptions options_;
  Log log_;
  std::unique_ptr<Preferences> prefs_;
  Clock clock_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;  // a LoadScene asked for during a frame
  std::vector<std::shared_ptr<SceneLoad>> loads_;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  std::vector<std::unique_ptr<SceneObject>> templates_;
  std::vector<Component*> startQueue_;
  std::vector<std::unique_ptr<detail::RoutineState>> routines_;  // start order
  std::unordered_map<std::type_index, size_t> contextIndex_;
  std::vector<std::unique_ptr<ContextSlot>> contexts_;
  ObjectId nextId_ = 1;
  RoutineId nextRoutine_ = 1;
  std::uint64_t phaseStamp_ = 0;
  int building_ = 0;       // >0 while a scene builder runs: OnCreate waits for it to return
  bool inFrame_ = false;
  bool anyDoomed_ = false;
  bool paused_ = false;
  bool focused_ = true;
};

template <class T>
std::vector<T*> Engine::FindComponents(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (!includeInactive && !o->isActive()) continue;
    for (const auto& c : o->components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) out.push_back(t);
  }
  return out;
}

template <class T>
T* Engine::FindComponent(bool includeInactive) const {
  for (const auto& o : objects_) {
    if (!includeInactive && !o->isActive()) continue;
    if (T* t = o->Get<T>()) return t;
  }
  return nullptr;
}

template <class T>
T& Engine::Context() {
  auto key = std::type_index(typeid(T));
  auto it = contextIndex_.find(key);
  if (it != contextIndex_.end()) return static_cast<TypedSlot<T>&>(*contexts_[it->second]).value;
  std::unique_ptr<TypedSlot<T>> slot;
  if constexpr (std::is_constructible_v<T, Engine&>)
    slot = std::make_unique<TypedSlot<T>>(*this);
  else
    slot = std::make_unique<TypedSlot<T>>();
  T& ref = slot->value;
  contexts_.push_back(std::move(slot));
  contextIndex_[key] = contexts_.size() - 1;
  return ref;
}

}  // namespace pool
