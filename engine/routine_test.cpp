/*
 * Checks when timed routines resume and what ends them, by stepping a real engine through frames
 * of 0.02 s. Waiter's routines leave traces in its log, frame numbers and counters, and the tests
 * compare these after a known number of frames. Its frame callbacks write to the same log, which
 * shows where in a frame a routine resumed. A Guard inside a routine counts the teardown of its
 * frame, so a routine that has ended can be told from one that merely stopped advancing.
 */
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace pool {
namespace {

// Counts how many routine frames were torn down, to see a routine really end.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

class Waiter : public Component {
 public:
  std::vector<std::string> log;
  // Stays -1 until the routine gets there, so a wait that never ended can be seen.
  std::int64_t startFrame = -1, resumeFrame = -1;
  int destroyed = 0;
  int steps = 0;
  bool flag = false;

  Routine WaitThenMark(float seconds) {
    startFrame = engine().clock().frameCount();
    co_await Wait(seconds);
    resumeFrame = engine().clock().frameCount();
  }
  // Adds one step per frame from the frame after its start, so steps equals the number of frames
  // it lived through.
  Routine Forever() {
    Guard g{&destroyed};
    while (true) {
      co_await NextFrame();
      ++steps;
    }
  }
  Routine Phases() {
    log.push_back("begin");
    co_await EndOfFrame();
    log.push_back("end-of-frame " + std::to_string(engine().clock().frameCount()));
    co_await NextFrame();
    log.push_back("next " + std::to_string(engine().clock().frameCount()));
    co_await Until([this] { return flag; });
    log.push_back("until " + std::to_string(engine().clock().frameCount()));
  }
  Routine Child(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      log.push_back("child " + std::to_string(i));
    }
  }
  Routine Parent() {
    Guard g{&destroyed};
    log.push_back("parent before");
    co_await Child(2);
    log.push_back("parent after");
  }
  // Waits first, so the exception is thrown while the engine is resuming the routine and not
  // inside StartRoutine.
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("lost reply");
  }
  Routine DeactivatesItself() {
    Guard g{&destroyed};
    co_await NextFrame();
    // The routine is running at this point, and a coroutine can only be destroyed while suspended.
    // It therefore goes on to the next co_await, and the line after that must not be reached.
    object().SetActive(false);
    co_await NextFrame();
    log.push_back("never");
  }

 protected:
  void OnFrame() override { log.push_back("update"); }
  void OnFrameEnd() override { log.push_back("late"); }
};

struct Fixture {
  Engine engine;
  // Built from the engine above it, so the order of these members matters.
  SceneObject& obj = engine.CreateObject("Clock");
  Waiter& w = obj.Add<Waiter>();
};

TEST(Routine, WaitResumesOnTheFrameItsTimeIsReached) {
  struct Case {
    const char* what;
    float seconds;
    std::int64_t frames;  // frames after the one it started in, at 50 frames a second
  };
  const Case kCases[] = {
      {"one second is 50 frames", 1.0f, 50},
      {"half a second is 25 frames", 0.5f, 25},
      {"three seconds are 150 frames", 3.0f, 150},
      {"one step", 0.02f, 1},
      {"a bit over one step waits for the second", 0.03f, 2},
      {"zero still waits for the next frame", 0.0f, 1},
      {"negative is zero", -2.0f, 1},
  };
  for (const Case& c : kCases) {
    Fixture f;
    f.engine.Advance(0.2f);  // start mid-run, between frames
    // Started between frames, so startFrame is the number of the last finished frame. A wait of
    // 0.03 s is not over after one step of 0.02 and resumes at 0.04, two frames on.
    f.w.StartRoutine(f.w.WaitThenMark(c.seconds));
    f.engine.Advance(4.0f);
    EXPECT_EQ(f.w.resumeFrame - f.w.startFrame, c.frames) << c.what;
  }
}

TEST(Routine, OneSecondWaitStartedInStartResumesFiftyFramesLater) {
  Engine engine;
  struct Starter : Component {
    std::int64_t started = -1, resumed = -1;
    void OnFirstFrame() override { StartRoutine(Run()); }
    Routine Run() {
      started = engine().clock().frameCount();
      co_await Wait(1.0f);
      resumed = engine().clock().frameCount();
    }
  };
  auto& s = engine.CreateObject("S").Add<Starter>();
  // The routine starts in frame 1, at 0.02 s, and is due at 1.02 s, which is frame 51. Fifty steps
  // therefore stop one frame short.
  for (int i = 0; i < 50; ++i) engine.Step(0.02f);
  EXPECT_EQ(s.started, 1);
  EXPECT_EQ(s.resumed, -1) << "not yet after frame 50";
  engine.Step(0.02f);
  EXPECT_EQ(s.resumed, 51);
}

TEST(Routine, EachWaitResumesInItsPhase) {
  Fixture f;
  f.engine.Step(0.02f);  // frame 1
  f.w.log.clear();
  f.w.StartRoutine(f.w.Phases());
  f.engine.Step(0.02f);  // frame 2
  f.engine.Step(0.02f);  // frame 3
  f.engine.Step(0.02f);  // frame 4: flag still false
  f.w.flag = true;
  f.engine.Step(0.02f);  // frame 5
  // Within a frame, NextFrame and Until resume between "update" and "late", while EndOfFrame comes
  // after "late". Frame 4 adds only "update" and "late" because the flag is still false.
  EXPECT_EQ(f.w.log, (std::vector<std::string>{"begin", "update", "late", "end-of-frame 2", "update", "next 3",
                                               "late", "update", "late", "update", "until 5", "late"}));
}

TEST(Routine, ARoutineRunsAtOnceUpToItsFirstWait) {
  Fixture f;
  f.w.StartRoutine(f.w.Parent());
  // No frame has been stepped, so the line was written inside StartRoutine.
  EXPECT_EQ(f.w.log, (std::vector<std::string>{"parent before"}));
}

TEST(Routine, AwaitingARoutineRunsItInside) {
  Fixture f;
  f.engine.Step(0.02f);
  f.w.log.clear();
  f.w.StartRoutine(f.w.Parent());
  // Five frames: the child uses two, and the parent goes on once it ends.
  f.engine.Advance(0.1f);
  std::vector<std::string> routineLines;
  for (auto& l : f.w.log)
    if (l != "update" && l != "late") routineLines.push_back(l);
  EXPECT_EQ(routineLines, (std::vector<std::string>{"parent before", "child 0", "child 1", "parent after"}));
  EXPECT_EQ(f.w.destroyed, 1);
}

TEST(Routine, EndsWhenItsObjectIsDeactivatedOrDestroyed) {
  struct Case {
    const char* what;
    void (*end)(Fixture&);
    // If set, the Waiter is destroyed with its object and f.w must not be read afterwards; only
    // the engine can be asked.
    bool removesObject;
  };
  const Case kCases[] = {
      {"deactivated", [](Fixture& f) { f.obj.SetActive(false); }, false},
      {"parent deactivated",
       [](Fixture& f) {
         auto& parent = f.engine.CreateObject("Parent");
         f.obj.SetParent(&parent);
         parent.SetActive(false);
       },
       false},
      {"destroyed", [](Fixture& f) { f.engine.Remove(f.obj); }, true},
      {"stopped", [](Fixture& f) { f.w.StopAllRoutines(); }, false},
      {"scene loaded",
       [](Fixture& f) {
         f.engine.RegisterScene("Next", [](Engine&) {});
         f.engine.LoadScene("Next");
       },
       true},
  };
  for (const Case& c : kCases) {
    Fixture f;
    f.w.StartRoutine(f.w.Forever());
    f.engine.Advance(0.1f);
    EXPECT_EQ(f.w.steps, 5) << c.what;
    int stepsBefore = f.w.steps;
    c.end(f);
    // A routine still alive would take a sixth step here.
    f.engine.Step(0.02f);
    if (!c.removesObject) {
      EXPECT_EQ(f.w.steps, stepsBefore) << c.what;
      EXPECT_EQ(f.w.destroyed, 1) << c.what << ": the routine's frame is torn down";
      f.obj.SetActive(true);
      // In the parent case the object's own flag was never cleared, so the parent must be switched
      // on again for the object to be active.
      if (f.obj.parent()) f.obj.parent()->SetActive(true);
      f.engine.Advance(0.1f);
      EXPECT_EQ(f.w.steps, stepsBefore) << c.what << ": reactivation does not bring it back";
    } else {
      EXPECT_FALSE(f.engine.Find("Clock")) << c.what;
    }
  }
}

TEST(Routine, DisablingTheComponentKeepsItsRoutines) {
  Fixture f;
  f.w.StartRoutine(f.w.Forever());
  // Disabling affects the component, not its object, and only an inactive object ends routines:
  // all five frames still count.
  f.w.SetEnabled(false);
  f.engine.Advance(0.1f);
  EXPECT_EQ(f.w.steps, 5);
}

TEST(Routine, StopRoutineEndsOnlyThatOne) {
  Fixture f;
  RoutineId first = f.w.StartRoutine(f.w.Forever());
  f.w.StartRoutine(f.w.WaitThenMark(0.1f));
  EXPECT_NE(first, 0u);
  f.w.StopRoutine(first);
  f.engine.Advance(0.2f);
  // The routine was stopped before its first frame, so it made no step. It had already run up to
  // its first wait, though, so its Guard exists and is counted below.
  EXPECT_EQ(f.w.steps, 0);
  EXPECT_EQ(f.w.destroyed, 1);
  EXPECT_NE(f.w.resumeFrame, -1);
}

TEST(Routine, ARoutineMayDeactivateItsOwnObject) {
  Fixture f;
  f.w.StartRoutine(f.w.DeactivatesItself());
  f.engine.Advance(0.1f);
  EXPECT_FALSE(f.obj.activeFlag());
  EXPECT_EQ(f.w.destroyed, 1);
  for (auto& l : f.w.log) EXPECT_NE(l, "never");
}

TEST(Routine, CannotStartOnAnInactiveObject) {
  Fixture f;
  f.obj.SetActive(false);
  // The start is refused with id 0 and not put off: after the object is active again, five frames
  // bring no step.
  EXPECT_EQ(f.w.StartRoutine(f.w.Forever()), 0u);
  f.obj.SetActive(true);
  f.engine.Advance(0.1f);
  EXPECT_EQ(f.w.steps, 0);
}

TEST(Routine, AThrowingRoutineIsLoggedAndEnds) {
  Fixture f;
  std::vector<std::string> lines;
  f.engine.log().SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  f.w.StartRoutine(f.w.Throws());
  f.w.StartRoutine(f.w.Forever());
  f.engine.Advance(0.1f);
  EXPECT_EQ(f.w.steps, 5) << "the other routine goes on";
  // The failure is logged once, and nothing else is logged during the five frames.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "a routine on Clock failed: lost reply");
}

}  // namespace
}  // namespace pool
