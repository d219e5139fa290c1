/*
 * Drives objects, components, routines and scenes one frame at a time. Step moves the clock, runs
 * the queued first-frame callbacks, the fixed steps that have come due, the frame callbacks and
 * the waiting routines, and ends at FrameBoundary, where marked objects are destroyed and
 * requested scenes are built. Removal only sets marks, so objects removed during a frame exist
 * until that boundary. building_ holds OnCreate back until a scene or a copy is whole. Routines
 * are coroutines tied to a RoutineState, through which Park and Resume pass control.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace pool {

namespace {
// A callback that throws is logged and the frame goes on: one broken component
// must not stop the game.
template <class F>
void Guarded(Log& log, Component& c, const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log.Error(std::string(what) + " of " + c.name() + " failed: " + e.what());
  } catch (...) {
    log.Error(std::string(what) + " of " + c.name() + " failed");
  }
}

// Rounds rather than cuts: 0.02f is slightly below 0.02, about 19999.9996 microseconds, and
// cutting would give 19999 and let fixed steps lag behind frames.
std::int64_t ToMicros(double seconds) { return std::llround(seconds * 1e6); }
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  if (options_.sceneLoadFrames < 1) options_.sceneLoadFrames = 1;
  if (options_.dataFolder.empty())
    prefs_ = std::make_unique<Preferences>(log_);
  else
    prefs_ = std::make_unique<Preferences>(log_, options_.dataFolder / "preferences.txt");
}

Engine::~Engine() {
  inFrame_ = true;  // loads asked for from OnRemove wait for a frame that never comes
  for (int round = 0; round < 8 && (!objects_.empty() || !templates_.empty()); ++round) {
    for (auto& o : objects_) MarkDoomed(*o);
    for (auto& o : templates_) MarkDoomed(*o);
    DestroyDoomed();
  }
  for (auto& s : routines_) Kill(*s);
  routines_.clear();
  while (!contexts_.empty()) contexts_.pop_back();
  prefs_->Save();
}

// ---- lifecycle ----

void Engine::Call(Component& c, void (Component::*fn)(), const char* what) {
  Guarded(log_, c, what, [&] { (c.*fn)(); });
}

void Engine::Attached(SceneObject& object, Component& c) {
  if (building_ > 0 || !object.isActive()) return;
  c.awoken_ = true;
  Call(c, &Component::OnCreate, "Awake");
  Refresh(c);
}

void Engine::Wake(SceneObject& object) {
  if (object.template_ || object.doomed_ || !object.isActive()) return;
  // By index: OnCreate may add components.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (!c.awoken_) {
      // Set before the call, so an OnCreate that changes its object's active state and comes back
      // here does not run a second time.
      c.awoken_ = true;
      Call(c, &Component::OnCreate, "Awake");
    }
    Refresh(c);
  }
}

void Engine::Refresh(Component& c) {
  // Callbacks fire only where the wanted state differs from live_, so calling this again without a
  // change does nothing. live_ flips before the callback, so a component that disables itself
  // inside OnActivate gets its OnDeactivate at once.
  bool should = c.awoken_ && c.enabled_ && !c.doomed_ && c.object_->isActive();
  if (should && !c.live_) {
    c.live_ = true;
    Call(c, &Component::OnActivate, "OnEnable");
    // Queued once per wait: a component disabled before its first frame is dropped by RunStarts
    // and queued again on its next activation.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  } else if (!should && c.live_) {
    c.live_ = false;
    Call(c, &Component::OnDeactivate, "OnDisable");
  }
}

void Engine::OnHierarchyChanged(SceneObject& object, bool wasActive) {
  bool now = object.isActive();
  if (now == wasActive) return;
  // Children that are inactive themselves stay inactive: their subtrees are untouched.
  std::vector<SceneObject*> nodes;
  std::vector<SceneObject*> todo{&object};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    nodes.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      if ((*it)->activeFlag_) todo.push_back(*it);
  }
  // The list is complete before the first callback, so one that adds or moves children cannot
  // disturb the walk.
  for (SceneObject* o : nodes) {
    if (now) {
      if (building_ == 0) Wake(*o);
    } else {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        // Stopped for disabled components too: Refresh does nothing for one that is not live, yet
        // its routines may still be waiting.
        StopRoutines(c);
        Refresh(c);
      }
    }
  }
}

// A snapshot, since callbacks may add objects while a phase runs. Components can also be disabled
// or marked meanwhile, which is why Step tests each one again before calling it.
std::vector<Component*> Engine::LiveComponents() const {
  std::vector<Component*> out;
  for (const auto& o : objects_) {
    if (o->doomed_ || !o->isActive()) continue;
    for (const auto& c : o->components_)
      if (c->live_ && !c->doomed_) out.push_back(c.get());
  }
  return out;
}

// ---- frames ----

void Engine::Step(float dt) {
  if (inFrame_) {
    log_.Error("Step called from inside a frame; ignored");
    return;
  }
  if (!(dt > 0)) dt = 0;  // also NaN
  // Bounds the catch-up after a long pause: a frame adds at most 333333 microseconds, so 16 or 17
  // fixed steps at the cap.
  if (dt > Clock::kMaxDeltaTime) dt = Clock::kMaxDeltaTime;
  inFrame_ = true;
  clock_.frames_ += 1;
  clock_.deltaTime_ = dt;
  clock_.micros_ += ToMicros(dt);

  RunStarts();

  auto runnable = [](Component* c) { return c->live_ && c->started_ && !c->doomed_ && !c->object_->doomed_; };
  // The remainder carries over: with frames of 0.016 s the clock reads 16000, 32000, 48000, 64000,
  // 80000 and the fixed steps per frame are 0, 1, 1, 1, 1.
  while (clock_.fixedMicros_ + Clock::kFixedMicros <= clock_.micros_) {
    clock_.fixedMicros_ += Clock::kFixedMicros;
    clock_.inFixed_ = true;
    for (Component* c : LiveComponents())
      if (runnable(c)) Call(*c, &Component::OnFixedStep, "FixedUpdate");
    clock_.inFixed_ = false;
  }
  for (Component* c : LiveComponents())
    if (runnable(c)) Call(*c, &Component::OnFrame, "Update");
  ResumeRoutines(false);
  for (Component* c : LiveComponents())
    if (runnable(c)) Call(*c, &Component::OnFrameEnd, "LateUpdate");
  ResumeRoutines(true);

  // inFrame_ is still true here, so a LoadScene from an OnRemove or a new scene's OnCreate is only
  // noted in pendingScene_ instead of destroying objects in the middle of a callback.
  FrameBoundary();
  inFrame_ = false;
}

// Runs whole frames, so it may overshoot: from time 0, 0.05 s in frames of 0.02 s takes three
// frames and ends at 60000 microseconds.
int Engine::Advance(float seconds, float dt) {
  if (!(dt > 0)) return 0;
  std::int64_t target = clock_.micros_ + ToMicros(seconds);
  int frames = 0;
  while (clock_.micros_ < target) {
    Step(dt);
    ++frames;
  }
  return frames;
}

void Engine::RunStarts() {
  // Components made by an OnFirstFrame start in the same pass; the bound stops a chain that never ends.
  for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
    std::vector<Component*> batch;
    // Swapped out, because an OnFirstFrame can queue more components while the batch is walked.
    // What is left after 64 rounds stays queued for the next frame.
    batch.swap(startQueue_);
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (!c->live_ || c->started_ || c->doomed_ || c->object_->doomed_) continue;
      c->started_ = true;
      Call(*c, &Component::OnFirstFrame, "Start");
    }
  }
}

void Engine::Pause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (Component* c : LiveComponents())
    Guarded(log_, *c, "OnApplicationPause", [&] { c->OnAppPause(paused); });
}

void Engine::Focus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  for (Component* c : LiveComponents())
    Guarded(log_, *c, "OnApplicationFocus", [&] { c->OnAppFocus(focused); });
}

// ---- routines ----

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  if (owner.doomed_ || owner.object_->template_ || owner.object_->doomed_ || !owner.object_->isActive()) {
    log_.Warning("a routine cannot start on " + owner.name() + ": the object is inactive");
    return 0;
  }
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  auto state = std::make_unique<detail::RoutineState>();
  state->engine = this;
  state->owner = &owner;
  state->id = nextRoutine_++;
  state->top = h;
  state->current = h;
  h.promise().state = state.get();
  detail::RoutineState* raw = state.get();
  routines_.push_back(std::move(state));
  Resume(*raw);  // up to its first wait, as a call would
  return raw->id;
}

// By index: tearing a routine down runs its locals' destructors, which may start others.
void Engine::StopRoutine(Component& owner, RoutineId id) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i]->owner == &owner && routines_[i]->id == id) Kill(*routines_[i]);
}

void Engine::StopRoutines(Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i]->owner == &owner) Kill(*routines_[i]);
}

void Engine::Kill(detail::RoutineState& s) {
  s.dead = true;
  // A running routine is destroyed when it next suspends (see Resume).
  if (s.running || !s.top) return;
  std::coroutine_handle<> h = s.top;
  // Cleared before destroy: destructors of the routine's locals may stop routines again, and a
  // second Kill must find no frame. Destroying the outermost frame also frees the nested routines
  // held in it, through ~Routine.
  s.top = {};
  s.current = {};
  s.until = nullptr;
  h.destroy();
}

void Engine::Resume(detail::RoutineState& s) {
  if (s.dead || !s.current) return;
  s.kind = detail::WaitKind::None;
  s.running = true;
  // Goes into the innermost routine, while the test below looks at the outermost, since only its
  // end finishes the whole. A stop from inside the routine merely sets dead, and the frame goes
  // once resume has returned.
  s.current.resume();
  s.running = false;
  if (s.top && s.top.done()) s.dead = true;
  if (s.dead) Kill(s);
}

void Engine::Park(detail::RoutineState& s, detail::WaitKind kind, float seconds, std::function<bool()> until) {
  s.kind = kind;
  s.yieldFrame = clock_.frames_;
  s.yieldStamp = phaseStamp_;
  // With frames of 0.02 s, a wait of 0.05 s parked at 20000 is due at 70000 and so resumes in the
  // frame at 80000. Zero or negative still waits for the next frame.
  if (kind == detail::WaitKind::Seconds) s.deadlineMicros = clock_.micros_ + ToMicros(std::max(0.0f, seconds));
  s.until = std::move(until);
}

void Engine::ResumeRoutines(bool endOfFrame) {
  std::uint64_t stamp = ++phaseStamp_;
  // Routines started during this pass are not looked at: they have just run.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::RoutineState& s = *routines_[i];
    if (s.dead || s.running) continue;
    // Keeps a routine parked during this frame's OnFrame from resuming in the pass that follows
    // right after it.
    bool later = s.yieldFrame < clock_.frames_;
    bool due = false;
    switch (s.kind) {
      // An end-of-frame wait needs a later pass than the one it was parked in: parked at stamp 7
      // it resumes in end pass 8, and parked again there it waits for end pass 10, as each frame
      // has two passes.
      case detail::WaitKind::EndOfFrame: due = endOfFrame && s.yieldStamp < stamp; break;
      case detail::WaitKind::NextFrame: due = !endOfFrame && later; break;
      case detail::WaitKind::Seconds: due = !endOfFrame && later && clock_.micros_ >= s.deadlineMicros; break;
      case detail::WaitKind::Until:
        if (!endOfFrame && later) {
          try {
            due = s.until();
          } catch (...) {
            log_.Error("a routine's condition on " + s.owner->name() + " failed; the routine ends");
            Kill(s);
          }
        }
        break;
      case detail::WaitKind::None: break;
    }
    if (due) Resume(s);
  }
  SweepRoutines();
}

void Engine::SweepRoutines() {
  // Erasing is kept out of Kill because Kill runs inside index loops over routines_, where it
  // would shift the entries.
  std::erase_if(routines_, [](const auto& s) { return s->dead && !s->running && !s->top; });
}

// ---- objects ----

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> o(new SceneObject(*this, nextId_++, std::move(name)));
  SceneObject& ref = *o;
  ref.template_ = parent && parent->template_;
  (ref.template_ ? templates_ : objects_).push_back(std::move(o));
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
  }
  return ref;
}

SceneObject& Engine::CreateTemplate(std::string name) {
  std::unique_ptr<SceneObject> o(new SceneObject(*this, nextId_++, std::move(name)));
  o->template_ = true;
  templates_.push_back(std::move(o));
  return *templates_.back();
}

SceneObject& Engine::Copy(const SceneObject& original, SceneObject* parent, std::vector<SceneObject*>& made,
                         CopyMap& map) {
  SceneObject& o = CreateObject(original.name, parent);
  made.push_back(&o);
  map.map_[&original] = &o;
  o.tag = original.tag;
  o.activeFlag_ = original.activeFlag_;
  o.transform_.localPosition = original.transform_.localPosition;
  o.transform_.localRotation = original.transform_.localRotation;
  o.transform_.localScale = original.transform_.localScale;
  if (original.rect_) o.rect_ = std::make_unique<LayoutRect>(*original.rect_);
  for (const auto& c : original.components_) {
    if (c->doomed_) continue;
    if (!c->cloner_) {
      log_.Error("Instantiate: a component of " + original.name + " cannot be copied; it is left out");
      continue;
    }
    std::unique_ptr<Component> copy = c->cloner_(*c);
    map.map_[c.get()] = copy.get();
    o.Attach(std::move(copy), c->cloner_);
  }
  for (SceneObject* child : original.children_) Copy(*child, &o, made, map);
  return o;
}

SceneObject& Engine::CopyObject(const SceneObject& original, SceneObject* parent) {
  std::vector<SceneObject*> made;
  CopyMap map;
  ++building_;  // wake the copy only once it is whole
  SceneObject& copy = Copy(original, parent, made, map);
  copy.name = original.name + "(Clone)";
  // A second pass over the finished copy, so that a reference to a later sibling already has its
  // entry in the map.
  for (SceneObject* o : made)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      Guarded(log_, c, "OnCloned", [&] { c.OnCopied(map); });
    }
  --building_;
  if (building_ == 0)  // inside a scene builder the scene wakes it with the rest
    for (SceneObject* o : made) Wake(*o);
  return copy;
}

void Engine::MarkDoomed(SceneObject& object) {
  if (object.doomed_) return;
  object.doomed_ = true;
  anyDoomed_ = true;
  for (SceneObject* child : object.children_) MarkDoomed(*child);
}

void Engine::Remove(SceneObject& object) { MarkDoomed(object); }

void Engine::Remove(Component& component) {
  component.doomed_ = true;
  anyDoomed_ = true;
}

void Engine::Unlink(SceneObject& object) {
  // A dying parent is freed in the same round with its child list, so only a surviving one needs
  // the entry taken out.
  if (object.parent_ && !object.parent_->dying_) std::erase(object.parent_->children_, &object);
  object.parent_ = nullptr;
}

void Engine::DestroyDoomed() {
  for (int round = 0; round < 64 && anyDoomed_; ++round) {
    anyDoomed_ = false;
    std::vector<SceneObject*> dying;
    std::vector<Component*> lone;  // destroyed components of objects that stay
    // A child made under an object after it was marked (say, by the object's own
    // OnCreate destroying it) goes with its parent: it must never outlive it.
    std::vector<SceneObject*> pending;
    for (auto* list : {&objects_, &templates_})
      for (auto& o : *list)
        if (o->doomed_ && !o->dying_) pending.push_back(o.get());
    while (!pending.empty()) {
      SceneObject* o = pending.back();
      pending.pop_back();
      for (SceneObject* child : o->children_) {
        if (!child->doomed_) child->doomed_ = true;
        if (!child->dying_) pending.push_back(child);
      }
    }
    for (auto* list : {&objects_, &templates_}) {
      for (auto& o : *list) {
        if (o->dying_) continue;
        if (o->doomed_) {
          // dying_ fixes the batch of this round. An object marked from a callback below has
          // doomed_ but not dying_, so it stays in memory until a later round gives it its
          // callbacks.
          o->dying_ = true;
          dying.push_back(o.get());
        } else {
          for (auto& c : o->components_)
            if (c->doomed_) lone.push_back(c.get());
        }
      }
    }
    auto disable = [&](Component& c) {
      StopRoutines(c);
      if (c.live_) {
        c.live_ = false;
        Call(c, &Component::OnDeactivate, "OnDisable");
      }
    };
    for (SceneObject* o : dying)
      for (size_t i = 0; i < o->components_.size(); ++i) disable(*o->components_[i]);
    for (Component* c : lone) disable(*c);
    // Runs only after the whole batch is disabled, while all of it still exists, so an OnRemove
    // can still reach its neighbours. A component whose OnCreate never ran gets no OnRemove.
    for (SceneObject* o : dying)
      for (size_t i = 0; i < o->components_.size(); ++i)
        if (o->components_[i]->awoken_) Call(*o->components_[i], &Component::OnRemove, "OnDestroy");
    for (Component* c : lone)
      if (c->awoken_) Call(*c, &Component::OnRemove, "OnDestroy");

    // These are raw pointers: left in the queue, RunStarts would read freed components.
    std::erase_if(startQueue_, [&](Component* c) {
      return c->object_->dying_ || std::find(lone.begin(), lone.end(), c) != lone.end();
    });
    for (Component* c : lone) {
      SceneObject& o = *c->object_;
      std::erase_if(o.components_, [&](const auto& p) { return p.get() == c; });
    }
    for (SceneObject* o : dying) Unlink(*o);
    SweepRoutines();
    for (auto* list : {&objects_, &templates_}) std::erase_if(*list, [](const auto& o) { return o->dying_; });
  }
}

// ---- scenes ----

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    log_.Error("scene \"" + name + "\" cannot be loaded: it is not registered");
    return false;
  }
  // In a frame the last request wins: asking for A and then B leaves B in pendingScene_, and A is
  // not built. True then means accepted, not yet loaded.
  if (inFrame_)
    pendingScene_ = name;
  else
    ApplyScene(name);
  return true;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(const std::string& name, bool allowActivation) {
  if (!HasScene(name)) {
    log_.Error("scene \"" + name + "\" cannot be loaded: it is not registered");
    return nullptr;
  }
  auto op = std::make_shared<SceneLoad>(name);
  op->allowSceneActivation = allowActivation;
  loads_.push_back(op);
  return op;
}

// The mark goes on the root because ApplyScene asks each object's root; keeping one child
// therefore keeps its whole hierarchy.
void Engine::KeepAcrossScenes(SceneObject& object) { object.root().keep_ = true; }

void Engine::ApplyScene(const std::string& name) {
  for (auto& o : objects_)
    if (!o->root().keep_) MarkDoomed(*o);
  DestroyDoomed();
  activeScene_ = name;
  clock_.levelLoadMicros_ = clock_.micros_;
  // Kept objects come first in the list and the builder appends, so the new scene's objects start
  // at this index. The wake loop also meets objects made by an OnCreate; Wake does nothing new for
  // those already awake.
  size_t first = objects_.size();
  SceneBuilder builder = scenes_.at(name);  // a copy: the builder may register scenes
  ++building_;
  try {
    builder(*this);
  } catch (const std::exception& e) {
    log_.Error("scene \"" + name + "\" failed to build: " + e.what());
  }
  --building_;
  // Every object of the scene exists now: wake them in the order they were made.
  for (size_t i = first; i < objects_.size(); ++i) Wake(*objects_[i]);
}

void Engine::AdvanceLoads() {
  if (loads_.empty()) return;
  // One load at a time, in order; a load held at 0.9 holds back the ones after it.
  std::shared_ptr<SceneLoad> op = loads_.front();
  if (op->progress_ < 0.9f) {
    op->framesLoaded_ += 1;
    // With sceneLoadFrames at 3, progress goes 0.3, 0.6, 0.9, and the scene may activate in that
    // third call.
    op->progress_ = op->framesLoaded_ >= options_.sceneLoadFrames
                        ? 0.9f
                        : 0.9f * static_cast<float>(op->framesLoaded_) / static_cast<float>(options_.sceneLoadFrames);
    if (op->progress_ > 0.9f) op->progress_ = 0.9f;
  }
  if (op->progress_ == 0.9f && op->allowSceneActivation) {
    // Taken off first, as an OnCreate in the new scene may queue another load; op keeps this one
    // alive.
    loads_.erase(loads_.begin());
    ApplyScene(op->scene_);
    op->progress_ = 1.0f;
    op->done_ = true;
  }
}

void Engine::FrameBoundary() {
  DestroyDoomed();
  if (!pendingScene_.empty()) {
    std::string name;
    // Emptied before the build, so a LoadScene made during it is kept for the next boundary rather
    // than wiped.
    name.swap(pendingScene_);
    ApplyScene(name);
  }
  AdvanceLoads();
  DestroyDoomed();  // what a new scene's OnCreate destroyed (a second copy of a kept object)
  SweepRoutines();
}

// ---- lookup ----

SceneObject* Engine::Find(const std::string& name) const {
  for (const auto& o : objects_)
    if (!o->doomed_ && o->name == name && o->isActive()) return o.get();
  return nullptr;
}

SceneObject* Engine::FindByTag(const std::string& tag) const {
  for (const auto& o : objects_)
    if (!o->doomed_ && o->tag == tag && o->isActive()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Engine::FindAllByTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->doomed_ && o->tag == tag && o->isActive()) out.push_back(o.get());
  return out;
}

// Unlike Find, this also gives templates, inactive objects and objects marked but not yet being
// destroyed.
SceneObject* Engine::FindById(ObjectId id) const {
  for (auto* list : {&objects_, &templates_})
    for (const auto& o : *list)
      if (o->id_ == id && !o->dying_) return o.get();
  return nullptr;
}

// ---- routine awaitables ----

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  detail::RoutineState* state = parent.promise().state;
  handle_.promise().state = state;
  handle_.promise().continuation = parent;
  // The awaited routine joins its parent's state and becomes current, so later resumes go straight
  // to it. Returning its handle starts it at once.
  if (state) state->current = handle_;
  return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A finished inner routine hands control to its parent. The outermost one, or a dead chain,
  // returns to Resume, which then destroys the frames.
  if (p.continuation && p.state && !p.state->dead) {
    p.state->current = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  if (state) {
    // An error in a nested routine ends the whole chain: the parent is not continued and does not
    // see the exception.
    state->dead = true;
    state->engine->log().Error("a routine on " + state->owner->name() + " failed: " + what);
  }
}

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
  detail::RoutineState* s = h.promise().state;
  // The state belongs to the whole chain, so a wait in a nested routine holds its parents too.
  s->engine->Park(*s, detail::WaitKind::Seconds, seconds, nullptr);
}

void WaitFor::await_suspend(Routine::Handle h) noexcept {
  detail::RoutineState* s = h.promise().state;
  s->engine->Park(*s, kind, 0, std::move(until));
}

}  // namespace pool
