/*
 * Drives the engine through its public calls and checks what components and lookups see of it, one
 * behaviour per test. Most lifecycle tests attach a component that writes its callbacks into a log
 * held as per-engine state, empty that log, act, run frames and compare the new lines in exact
 * order. Other tests use small components that count calls or note what they found, and read their
 * fields afterwards. Every test builds its own engine, so nothing carries over between them.
 * Frames advance by seconds passed in by the test, not by real time, which makes the expected
 * counts exact.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pool {
namespace {

// What happened, in order, on one engine.
struct Trace {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  // Hands over the lines and leaves the log empty, so an expectation covers just what happened
  // since the previous Take. Call it once and drop the result to skip setup noise.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

// Records every callback as "<label>.<callback>".
class Recorder : public Component {
 public:
  // With updates false the three per-frame callbacks stay silent, so a test about waking or
  // removal can step frames without listing them.
  explicit Recorder(std::string label, bool updates = true) : label_(std::move(label)), updates_(updates) {}
  std::string label_;
  bool updates_;
  // Counted besides the noted line, so it still holds the total after Take has emptied the log.
  int starts = 0;

 protected:
  // The log is reached through the engine's context, so all recorders of one engine write to one
  // list and their relative order shows. The first note creates it.
  void Note(const char* what) { engine().Context<Trace>().Add(label_ + "." + what); }
  // The noted words differ from the method names: OnCreate appears as Awake, OnActivate as
  // OnEnable, OnFirstFrame as Start, OnFrame as Update, OnRemove as OnDestroy. The expected lists
  // below use the noted words.
  void OnCreate() override { Note("Awake"); }
  void OnActivate() override { Note("OnEnable"); }
  void OnFirstFrame() override {
    ++starts;
    Note("Start");
  }
  void OnFixedStep() override {
    if (updates_) Note("FixedUpdate");
  }
  void OnFrame() override {
    if (updates_) Note("Update");
  }
  void OnFrameEnd() override {
    if (updates_) Note("LateUpdate");
  }
  void OnDeactivate() override { Note("OnDisable"); }
  void OnRemove() override { Note("OnDestroy"); }
  void OnAppPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnAppFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
};

using Lines = std::vector<std::string>;

TEST(Engine, SceneLoadRunsTheLifecycleInOrder) {
  Engine engine;
  engine.RegisterScene("Table", [](Engine& e) {
    auto& a = e.CreateObject("A");
    a.Add<Recorder>("a1");
    a.Add<Recorder>("a2");
    e.CreateObject("B", &a).Add<Recorder>("b");
  });
  ASSERT_TRUE(engine.LoadScene("Table"));
  EXPECT_EQ(engine.activeSceneName(), "Table");
  // The recorders already made the trace while the scene loaded, so this returns the filled one,
  // not a new one.
  auto& trace = engine.Context<Trace>();
  // OnCreate and OnActivate per component, only after the builder made every object.
  EXPECT_EQ(trace.Take(), (Lines{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake", "b.OnEnable"}));
  // 0.02 s is exactly one fixed step, so FixedUpdate shows up once per component. A phase passes
  // over all components before the next phase begins, hence the grouping by callback and not by
  // object.
  engine.Step(0.02f);
  EXPECT_EQ(trace.Take(), (Lines{"a1.Start", "a2.Start", "b.Start", "a1.FixedUpdate", "a2.FixedUpdate",
                                 "b.FixedUpdate", "a1.Update", "a2.Update", "b.Update", "a1.LateUpdate",
                                 "a2.LateUpdate", "b.LateUpdate"}));
  // The second frame has no Start lines: the first one used them up.
  engine.Step(0.02f);
  EXPECT_EQ(trace.Take(), (Lines{"a1.FixedUpdate", "a2.FixedUpdate", "b.FixedUpdate", "a1.Update", "a2.Update",
                                 "b.Update", "a1.LateUpdate", "a2.LateUpdate", "b.LateUpdate"}));
}

// Finds its partner in OnCreate, which works because the whole scene exists first.
class Seeker : public Component {
 public:
  SceneObject* found = nullptr;

 protected:
  // Early is created before Late. If OnCreate ran inside Add, this search would come back null.
  void OnCreate() override { found = engine().Find("Late"); }
};

TEST(Engine, AwakeSeesEveryObjectOfItsScene) {
  Engine engine;
  engine.RegisterScene("S", [](Engine& e) {
    e.CreateObject("Early").Add<Seeker>();
    e.CreateObject("Late");
  });
  engine.LoadScene("S");
  EXPECT_NE(engine.Find("Early")->Get<Seeker>()->found, nullptr);
}

TEST(Engine, StartRunsOnceAcrossDisableAndDeactivate) {
  Engine engine;
  auto& obj = engine.CreateObject("O");
  auto& rec = obj.Add<Recorder>("r", false);
  auto& trace = engine.Context<Trace>();
  // Outside a scene builder there is nothing to wait for: Add wakes the component at once, before
  // any frame.
  EXPECT_EQ(trace.Take(), (Lines{"r.Awake", "r.OnEnable"}));
  engine.Step(0.02f);
  // Switching off the object and switching off the component both give OnDisable and OnEnable
  // straight away, between frames. Neither pair may queue a second Start for the next Step.
  obj.SetActive(false);
  obj.SetActive(true);
  rec.SetEnabled(false);
  rec.SetEnabled(true);
  engine.Step(0.02f);
  EXPECT_EQ(rec.starts, 1);
  EXPECT_EQ(trace.Take(), (Lines{"r.Start", "r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST(Engine, EnabledGatesTheUpdates) {
  Engine engine;
  auto& rec = engine.CreateObject("O").Add<Recorder>("r");
  // Disabled before its first frame, so its Start is still owed and must come in the first frame
  // after it is enabled again.
  rec.SetEnabled(false);
  auto& trace = engine.Context<Trace>();
  trace.Take();
  engine.Advance(0.1f);
  EXPECT_TRUE(trace.Take().empty());  // no OnFirstFrame and no frames while disabled
  rec.SetEnabled(true);
  engine.Step(0.02f);
  EXPECT_EQ(trace.Take(), (Lines{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST(Engine, AnInactiveObjectWakesWhenFirstActivated) {
  Engine engine;
  auto& parent = engine.CreateObject("P");
  parent.SetActive(false);
  // The child's own flag stays on, yet the switched-off parent makes it inactive, so even OnCreate
  // is held back until the parent is activated.
  engine.CreateObject("C", &parent).Add<Recorder>("c", false);
  auto& trace = engine.Context<Trace>();
  EXPECT_TRUE(trace.Take().empty());
  EXPECT_FALSE(engine.Find("P")) << "inactive objects are not found";
  parent.SetActive(true);
  EXPECT_EQ(trace.Take(), (Lines{"c.Awake", "c.OnEnable"}));
  EXPECT_TRUE(engine.Find("C"));
}

TEST(Engine, DestroyWaitsForTheEndOfTheFrame) {
  Engine engine;
  auto& obj = engine.CreateObject("Doomed");
  obj.Add<Recorder>("d", false);
  engine.CreateObject("Child", &obj).Add<Recorder>("child", false);
  engine.Step(0.02f);
  auto& trace = engine.Context<Trace>();
  trace.Take();
  // The id is copied out now because the engine owns the object and destroys it in the coming
  // frame. After that the reference is dangling, while a lookup by id simply gives null.
  ObjectId id = obj.id();
  engine.Remove(obj);
  EXPECT_TRUE(engine.FindById(id)) << "still there until the frame ends";
  engine.Step(0.02f);
  // The whole hierarchy is deactivated first, parent before child, and only then do the OnDestroy
  // lines follow in the same order.
  EXPECT_EQ(trace.Take(), (Lines{"d.OnDisable", "child.OnDisable", "d.OnDestroy", "child.OnDestroy"}));
  EXPECT_FALSE(engine.FindById(id));
  EXPECT_FALSE(engine.Find("Child"));
}

TEST(Engine, AChildMadeUnderADoomedObjectGoesWithIt) {
  Engine engine;
  auto& obj = engine.CreateObject("Doomed");
  engine.Remove(obj);
  // Remove has only marked the parent so far, so it can still take a child. That child must be
  // caught by the same frame boundary.
  engine.CreateObject("Late child", &obj).Add<Recorder>("late", false);
  engine.Step(0.02f);
  EXPECT_FALSE(engine.Find("Doomed"));
  EXPECT_FALSE(engine.Find("Late child")) << "a child never outlives its parent";
}

// The app-wide object pattern: the first copy is kept, later copies remove themselves.
struct KeeperSlot {
  // Writing "class Keeper" here also declares the class in the enclosing namespace, so the slot
  // can point at a type defined below it. Null means no keeper has woken yet on this engine.
  class Keeper* instance = nullptr;
};
class Keeper : public Component {
 protected:
  void OnCreate() override {
    auto& slot = engine().Context<KeeperSlot>();
    // Remove takes effect at the frame's end, so the duplicate lives on for now. The early return
    // keeps it from taking over the slot or being kept across scenes itself.
    if (slot.instance) {
      engine().Remove(object());
      return;
    }
    slot.instance = this;
    engine().KeepAcrossScenes(object());
  }
};

TEST(Engine, KeptObjectsSurviveALoadAndOthersDoNot) {
  Engine engine;
  auto build = [](Engine& e) {
    auto& app = e.CreateObject("App");
    app.Add<Keeper>();
    e.CreateObject("AppChild", &app);
    e.CreateObject("Local").Add<Recorder>("local", false);
  };
  engine.RegisterScene("First", build);
  engine.RegisterScene("Second", build);
  engine.LoadScene("First");
  engine.Step(0.02f);
  ObjectId app = engine.Find("App")->id();
  ObjectId local = engine.Find("Local")->id();
  // Between frames the load happens at once. The second App wakes here, finds the slot taken and
  // marks itself, but it goes at the end of the following Step, which is why the checks wait for
  // it.
  engine.LoadScene("Second");
  engine.Step(0.02f);
  EXPECT_EQ(engine.activeSceneName(), "Second");
  ASSERT_TRUE(engine.FindById(app));
  EXPECT_TRUE(engine.FindById(app)->FindChild("AppChild")) << "a kept object keeps its children";
  EXPECT_FALSE(engine.FindById(local));
  EXPECT_TRUE(engine.Find("Local")) << "the new scene's own copy";
  // The second scene's App copy removed itself: exactly one App is left.
  int apps = 0;
  // Find gives just the first match and would hide a duplicate, so the Apps are counted. No object
  // here sets a tag, so the search relies on "Untagged" being the default. The comparison adds 1
  // or 0.
  for (SceneObject* o : engine.FindAllByTag("Untagged")) apps += o->name == "App";
  EXPECT_EQ(apps, 1);
  EXPECT_EQ(engine.Context<KeeperSlot>().instance->object().id(), app);
}

TEST(Engine, LoadDuringAFrameHappensAtItsEnd) {
  Engine engine;
  engine.RegisterScene("A", [](Engine& e) { e.CreateObject("InA"); });
  engine.RegisterScene("B", [](Engine& e) { e.CreateObject("InB"); });
  engine.LoadScene("A");
  // The result is kept in the engine's context because the Loader is destroyed along with scene A
  // at the end of the frame that sets it.
  struct StillA {
    bool seen = false;
  };
  struct Loader : Component {
    void OnFrame() override {
      engine().LoadScene("B");
      engine().Context<StillA>().seen = engine().Find("InA") != nullptr;
    }
  };
  engine.Find("InA")->Add<Loader>();
  engine.Step(0.02f);
  EXPECT_TRUE(engine.Context<StillA>().seen);
  EXPECT_EQ(engine.activeSceneName(), "B");
  EXPECT_TRUE(engine.Find("InB"));
  EXPECT_FALSE(engine.Find("InA"));
  // The switch comes after the clock has advanced for this frame, so the level time starts at 0
  // and the next frame brings it to 0.02.
  EXPECT_FLOAT_EQ(engine.clock().timeSinceLevelLoad(), 0.0f);
  engine.Step(0.02f);
  EXPECT_FLOAT_EQ(engine.clock().timeSinceLevelLoad(), 0.02f);
}

TEST(Engine, AnUnknownSceneIsLoggedAndChangesNothing) {
  Engine engine;
  std::vector<std::string> lines;
  engine.log().SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  engine.RegisterScene("A", [](Engine& e) { e.CreateObject("InA"); });
  engine.LoadScene("A");
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_EQ(engine.LoadSceneInBackground("Nowhere"), nullptr);
  // A frame is run so that a load wrongly left pending would take effect and show up in the checks
  // below.
  engine.Step(0.02f);
  EXPECT_EQ(engine.activeSceneName(), "A");
  EXPECT_TRUE(engine.Find("InA"));
  // One error line for the direct load and one for the background load.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Nowhere"), std::string::npos);
}

// Notes the active scene in each OnFrameEnd, and allows a held load when told to.
class SceneWatcher : public Component {
 public:
  // One entry per frame, taken in OnFrameEnd and therefore before the frame boundary can switch
  // scenes.
  std::vector<std::string> seen;
  // Set by the test to a held load. The next OnFrame allows it and drops the pointer, so it acts
  // once.
  std::shared_ptr<SceneLoad> allowInFrame;

 protected:
  void OnFrame() override {
    if (allowInFrame) {
      allowInFrame->allowSceneActivation = true;
      allowInFrame.reset();
    }
  }
  void OnFrameEnd() override { seen.push_back(engine().activeSceneName()); }
};

TEST(Engine, BackgroundLoadHoldsAtNineTenthsUntilAllowed) {
  Engine engine({.sceneLoadFrames = 5});
  engine.RegisterScene("Splash", [](Engine& e) { e.CreateObject("Boot"); });
  engine.RegisterScene("MainLobby0", [](Engine& e) { e.CreateObject("Lobby"); });
  engine.LoadScene("Splash");
  auto& watcher = engine.CreateObject("Watcher").Add<SceneWatcher>();
  // Without this the watcher would be destroyed with Splash and could not record the frame after
  // the switch.
  engine.KeepAcrossScenes(watcher.object());

  auto op = engine.LoadSceneInBackground("MainLobby0", false);
  ASSERT_TRUE(op);
  EXPECT_EQ(op->progress(), 0.0f);
  float last = 0;
  // Five frames match sceneLoadFrames, and the progress has to grow in every one of them.
  for (int frame = 0; frame < 5; ++frame) {
    engine.Step(0.02f);
    EXPECT_GT(op->progress(), last);
    last = op->progress();
  }
  EXPECT_EQ(op->progress(), 0.9f) << "exactly 0.9, so that half of it is exactly 0.45";
  EXPECT_EQ(op->progress() * 0.5f, 0.45f);
  // About a hundred more frames must change nothing: a held load waits at 0.9 however long it
  // takes.
  engine.Advance(2.0f);
  EXPECT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.activeSceneName(), "Splash");
  EXPECT_TRUE(engine.Find("Boot"));

  // Allowed during a frame: that frame still runs in the old scene, the boundary after it switches.
  watcher.seen.clear();
  watcher.allowInFrame = op;
  engine.Step(0.02f);
  EXPECT_EQ(watcher.seen, (Lines{"Splash"}));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.activeSceneName(), "MainLobby0");
  EXPECT_TRUE(engine.Find("Lobby"));
  EXPECT_FALSE(engine.Find("Boot"));
  engine.Step(0.02f);
  EXPECT_EQ(watcher.seen, (Lines{"Splash", "MainLobby0"}));
}

TEST(Engine, AnAllowedBackgroundLoadActivatesOnceLoaded) {
  Engine engine({.sceneLoadFrames = 3});
  engine.RegisterScene("A", [](Engine& e) { e.CreateObject("InA"); });
  auto op = engine.LoadSceneInBackground("A");
  engine.Step(0.02f);
  engine.Step(0.02f);
  // Two of three frames are done. The third both finishes the load and activates the scene at the
  // same boundary.
  EXPECT_FALSE(op->isDone());
  engine.Step(0.02f);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(engine.Find("InA"));
}

TEST(Engine, AHeldLoadHoldsBackTheLoadsAfterIt) {
  Engine engine({.sceneLoadFrames = 2});
  engine.RegisterScene("A", [](Engine& e) { e.CreateObject("InA"); });
  engine.RegisterScene("B", [](Engine& e) { e.CreateObject("InB"); });
  auto held = engine.LoadSceneInBackground("A", false);
  auto next = engine.LoadSceneInBackground("B");
  // Ten frames would be plenty for both loads at two frames apiece, yet the second stays at 0
  // because loads go in the order they were asked for.
  engine.Advance(0.2f);
  EXPECT_EQ(held->progress(), 0.9f);
  EXPECT_EQ(next->progress(), 0.0f);
  EXPECT_EQ(engine.activeSceneName(), "");
  held->allowSceneActivation = true;
  engine.Step(0.02f);
  EXPECT_EQ(engine.activeSceneName(), "A");
  // Two frames of 0.02 s are enough for the second load once the first is out of the way.
  engine.Advance(0.04f);
  EXPECT_TRUE(next->isDone());
  EXPECT_EQ(engine.activeSceneName(), "B");
}

TEST(Engine, ClockCountsFramesFixedStepsAndTime) {
  struct Case {
    const char* what;
    std::vector<float> frames;
    int fixedSteps;
    float time;
  };
  // Fixed steps are the whole multiples of 0.02 s in the time passed. Five frames of 0.01 s make
  // 0.05 s: two steps, with 0.01 s left over. The 5 s frame is cut to 1/3 s, which holds 16 full
  // steps (0.32 s). The negative frame becomes 0 s but still counts as a frame.
  const Case kCases[] = {
      {"50 frames of 0.02 s are one second and 50 fixed steps", std::vector<float>(50, 0.02f), 50, 1.0f},
      {"short frames share a fixed step", std::vector<float>(5, 0.01f), 2, 0.05f},
      {"a long frame runs two fixed steps", {0.05f}, 2, 0.05f},
      {"60 frames a second still give 50 fixed steps", std::vector<float>(60, 1.0f / 60), 50, 1.0f},
      {"a pause of 5 s counts as a third of a second", {5.0f}, 16, 1.0f / 3},
      {"a negative frame counts as none", {-1.0f}, 0, 0.0f},
  };
  for (const Case& c : kCases) {
    Engine engine;
    struct Fixed : Component {
      int steps = 0;
      float dt = 0;
      void OnFixedStep() override {
        ++steps;
        // Inside a fixed step the clock must report the step length and not the frame's, so this
        // reads 0.02 even during the 5 s frame.
        dt = engine().clock().deltaTime();
      }
    };
    auto& fixed = engine.CreateObject("F").Add<Fixed>();
    for (float dt : c.frames) engine.Step(dt);
    EXPECT_EQ(fixed.steps, c.fixedSteps) << c.what;
    // Compared with a tolerance because the time is a sum of rounded floats, such as sixty times
    // 1/60.
    EXPECT_NEAR(engine.clock().time(), c.time, 1e-4) << c.what;
    EXPECT_EQ(engine.clock().frameCount(), static_cast<std::int64_t>(c.frames.size())) << c.what;
    // Without a fixed step the field keeps its initial 0, so there is nothing to compare.
    if (c.fixedSteps > 0) {
      EXPECT_EQ(fixed.dt, 0.02f) << c.what;
    }
  }
}

TEST(Engine, TargetFrameRateIsKept) {
  Engine engine;
  EXPECT_EQ(engine.clock().targetFrameRate(), -1);
  engine.SetTargetFrameRate(50);
  EXPECT_EQ(engine.clock().targetFrameRate(), 50);
}

// value stands for data a copy must carry over, while the other two fields show whether the engine
// ran the component.
struct Counter : Component {
  int value = 0;
  int awakes = 0;
  int updates = 0;
  void OnCreate() override { ++awakes; }
  void OnFrame() override { ++updates; }
};

TEST(Engine, InstantiateCopiesATemplateAsAClone) {
  Engine engine;
  auto& tmpl = engine.CreateTemplate("Ball");
  tmpl.tag = "Ball";
  tmpl.transform().localPosition = {1, 2, 3};
  tmpl.Add<Counter>().value = 7;
  // A child made under a template belongs to the template, so it is copied along with it later.
  engine.CreateObject("Shadow", &tmpl);
  engine.Advance(0.1f);
  EXPECT_EQ(tmpl.Get<Counter>()->awakes, 0) << "a template never runs";
  EXPECT_EQ(tmpl.Get<Counter>()->updates, 0);
  EXPECT_FALSE(engine.Find("Ball"));

  SceneObject& copy = engine.CopyObject(tmpl);
  EXPECT_EQ(copy.name, "Ball(Clone)");
  EXPECT_EQ(copy.tag, "Ball");
  EXPECT_EQ(copy.transform().localPosition, (Vec3{1, 2, 3}));
  ASSERT_TRUE(copy.Get<Counter>());
  EXPECT_EQ(copy.Get<Counter>()->value, 7);
  // One wake, done inside CopyObject before any frame. The template's own count was still 0.
  EXPECT_EQ(copy.Get<Counter>()->awakes, 1);
  EXPECT_TRUE(copy.FindChild("Shadow")) << "children keep their names";
  EXPECT_EQ(engine.Find("Ball(Clone)"), &copy);
  engine.Step(0.02f);
  EXPECT_EQ(copy.Get<Counter>()->updates, 1);
  // The suffix goes onto whatever name the original has, so a copy of a copy carries it twice.
  EXPECT_EQ(engine.CopyObject(copy).name, "Ball(Clone)(Clone)");
}

// A row that points at its own label and at a shared list outside itself.
struct Row : Component {
  SceneObject* label = nullptr;
  SceneObject* list = nullptr;
  Counter* counter = nullptr;
  // Right after copying, the pointers still lead to the original's parts. Of swaps a pointer into
  // the copied hierarchy for its counterpart and returns others unchanged, so every pointer can go
  // through it without knowing which kind it is.
  void OnCopied(const CopyMap& map) override {
    label = map.Of(label);
    list = map.Of(list);
    counter = map.Of(counter);
  }
};

TEST(Engine, ACopyPointsAtItsOwnParts) {
  Engine engine;
  auto& list = engine.CreateObject("List");
  auto& tmpl = engine.CreateTemplate("Row");
  auto& label = engine.CreateObject("Label", &tmpl);
  auto& row = tmpl.Add<Row>();
  row.label = &label;
  row.list = &list;
  row.counter = &label.Add<Counter>();
  // The new parent is also the list the row points at. It lies outside the copied hierarchy, so
  // both uses must refer to the one existing object.
  SceneObject& copy = engine.CopyObject(tmpl, &list);
  Row* copied = copy.Get<Row>();
  EXPECT_EQ(copied->label, copy.FindChild("Label"));
  EXPECT_EQ(copied->counter, copy.FindChild("Label")->Get<Counter>());
  EXPECT_EQ(copied->list, &list) << "outside the copy: unchanged";
  EXPECT_EQ(copy.parent(), &list);
}

TEST(Engine, LookupByNameTagTypeAndChild) {
  Engine engine;
  auto& table = engine.CreateObject("Table");
  auto& rail = engine.CreateObject("Rail", &table);
  auto& pocket = engine.CreateObject("Pocket", &rail);
  pocket.tag = "Hole";
  pocket.Add<Counter>();
  auto& hidden = engine.CreateObject("Hidden", &table);
  hidden.Add<Counter>();
  hidden.SetActive(false);

  EXPECT_EQ(engine.Find("Pocket"), &pocket);
  EXPECT_EQ(engine.Find("Hidden"), nullptr);
  EXPECT_EQ(table.FindChild("Pocket"), &pocket) << "searched through grandchildren";
  EXPECT_EQ(table.FindChild("Hidden"), &hidden) << "inactive children are found by a child search";
  // A child search starts below the object, so it does not match the object itself.
  EXPECT_EQ(table.FindChild("Table"), nullptr);
  EXPECT_EQ(engine.FindByTag("Hole"), &pocket);
  EXPECT_TRUE(pocket.HasTag("Hole"));
  EXPECT_FALSE(table.HasTag("Hole"));
  EXPECT_EQ(engine.FindComponents<Counter>().size(), 1u);
  EXPECT_EQ(engine.FindComponents<Counter>(true).size(), 2u);
  // Pocket sits two levels down, under Rail, so this search goes deeper than direct children. Get,
  // at the end, looks at the object's own components alone.
  EXPECT_EQ(table.FindBelow<Counter>(), pocket.Get<Counter>());
  EXPECT_EQ(table.FindAllBelow<Counter>(true).size(), 2u);
  EXPECT_EQ(table.Get<Counter>(), nullptr);
}

TEST(Engine, PauseAndResumeReachLiveComponents) {
  Engine engine;
  engine.CreateObject("On").Add<Recorder>("on", false);
  auto& off = engine.CreateObject("Off");
  off.Add<Recorder>("off", false);
  off.SetActive(false);
  auto& trace = engine.Context<Trace>();
  trace.Take();
  engine.Focus(false);
  engine.Pause(true);
  // Repeated on purpose: a call that does not change the state must not reach the components a
  // second time.
  engine.Pause(true);
  engine.Pause(false);
  engine.Focus(true);
  EXPECT_EQ(trace.Take(), (Lines{"on.Blur", "on.Pause", "on.Resume", "on.Focus"}));
}

TEST(Engine, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  Engine engine;
  std::vector<std::string> lines;
  engine.log().SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  struct Broken : Component {
    void OnFrame() override { throw std::runtime_error("bad reply"); }
  };
  engine.CreateObject("Broken").Add<Broken>();
  // Created after the throwing object, so its turn comes later in the same phase. Its count proves
  // the exception did not cut the phase short.
  auto& after = engine.CreateObject("After").Add<Counter>();
  engine.Step(0.02f);
  EXPECT_EQ(after.updates, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Update of Broken failed: bad reply");
}

TEST(Engine, TwoEnginesShareNothing) {
  Engine a, b;
  a.RegisterScene("S", [](Engine& e) { e.CreateObject("Only"); });
  a.LoadScene("S");
  a.Context<Trace>().Add("in a");
  a.prefs().SetInt("coins", 5);
  a.SetTargetFrameRate(50);
  a.Advance(1.0f);

  EXPECT_FALSE(b.HasScene("S"));
  EXPECT_EQ(b.Find("Only"), nullptr);
  // Asking b for its trace creates a fresh one there, which must be empty although a's has a line.
  EXPECT_TRUE(b.Context<Trace>().lines.empty());
  EXPECT_FALSE(b.prefs().HasKey("coins"));
  EXPECT_EQ(b.clock().frameCount(), 0);
  EXPECT_EQ(b.clock().targetFrameRate(), -1);
  EXPECT_EQ(b.activeSceneName(), "");
  EXPECT_NE(&a.Context<KeeperSlot>(), &b.Context<KeeperSlot>());
}

TEST(Engine, DeviceStateIsMadeOnceAndCanTakeTheEngine) {
  struct WithEngine {
    // There is no default constructor, so this type can only be made through the branch of Context
    // that passes the engine.
    explicit WithEngine(Engine& e) : engine(&e) {}
    Engine* engine;
  };
  Engine engine;
  // Has to come before the first Context call, since that call creates the state. HasContext just
  // looks.
  EXPECT_FALSE(engine.HasContext<Trace>());
  Trace& t = engine.Context<Trace>();
  EXPECT_EQ(&engine.Context<Trace>(), &t);
  EXPECT_TRUE(engine.HasContext<Trace>());
  EXPECT_EQ(engine.Context<WithEngine>().engine, &engine);
}

}  // namespace
}  // namespace pool
