/*
 * Drives the delay routines on an empty component in a real engine. Time is moved by hand with
 * Advance, so a test can look just before a delay ends and again once it has passed. The engine is
 * local to each test, so no routine carries over into the next.
 */
#include "app/game_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace pool {
namespace {

// A screen component the delays run on.
class Screen : public Component {};

TEST(GameHelperDelays, ShowOrHideAnObjectAfterTheDelay) {
  Engine engine;
  Screen& screen = engine.CreateObject("Screen").Add<Screen>();
  SceneObject& panel = engine.CreateObject("Panel");
  screen.StartRoutine(GameHelper::ActivateDeactivateObject(panel, 0.5f, false));
  // 0.48 seconds is just short of the delay; the 0.02 that follows completes the 0.5.
  engine.Advance(0.48f);
  EXPECT_TRUE(panel.activeFlag());
  engine.Advance(0.02f);
  EXPECT_FALSE(panel.activeFlag());
  screen.StartRoutine(GameHelper::ActivateDeactivateObject(panel, 0.1f, true));
  engine.Advance(0.1f);
  EXPECT_TRUE(panel.activeFlag());

  // An object removed during the wait is left alone.
  SceneObject& gone = engine.CreateObject("Gone");
  screen.StartRoutine(GameHelper::ActivateDeactivateObject(gone, 0.2f, false));
  // The screen stays, so its routine still wakes after 0.2 seconds and finds no object under the
  // id. There is nothing to expect afterwards: the test passes if that lookup leaves the removed
  // object untouched.
  engine.Remove(gone);
  engine.Advance(0.5f);
}

TEST(GameHelperDelays, WaitAndCallBackRunsTheActionOnceWhenSet) {
  Engine engine;
  Screen& screen = engine.CreateObject("Screen").Add<Screen>();
  int calls = 0;
  screen.StartRoutine(GameHelper::WaitAndCallBack(1.0f, [&] { ++calls; }));
  screen.StartRoutine(GameHelper::WaitAndCallBack(0.2f, {}));  // no action: waits and does nothing
  // By now the 0.2-second routine has woken with its empty action, which must not throw.
  engine.Advance(0.98f);
  EXPECT_EQ(calls, 0);
  // Goes well past the one-second mark, to 1.48, so a second run of the action would show in the
  // count.
  engine.Advance(0.5f);
  EXPECT_EQ(calls, 1);
}

TEST(GameHelperDelays, PerformActionRunsTheFirstNowAndTheSecondLater) {
  Engine engine;
  Screen& screen = engine.CreateObject("Screen").Add<Screen>();
  std::vector<std::string> events;
  screen.StartRoutine(GameHelper::PerformAction(0.3f, [&] { events.push_back("first"); },
                                                [&] { events.push_back("second"); }));
  // Checked before any Advance: StartRoutine runs the body up to its first wait.
  EXPECT_EQ(events, std::vector<std::string>{"first"});
  engine.Advance(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
}

TEST(GameHelperDelays, ADelayEndsWithTheScreenItRunsOn) {
  Engine engine;
  SceneObject& object = engine.CreateObject("Screen");
  Screen& screen = object.Add<Screen>();
  int calls = 0;
  screen.StartRoutine(GameHelper::WaitAndCallBack(0.2f, [&] { ++calls; }));
  // Hiding the object stops its routines, so the callback is still unrun long after its 0.2
  // seconds.
  object.SetActive(false);
  engine.Advance(0.5f);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace pool
