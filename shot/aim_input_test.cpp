/*
 * Drives the aim input frame by frame with a fixed frame time and checks the state after each
 * step. Rotator bundles two grab zones, the controller and an open gate with a drag already begun,
 * so a test only names where the pointer goes next. The cursor tests count Update calls exactly,
 * because a new glide spends its first one waiting.
 */
#include "shot/aim_input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

constexpr float kDt = 0.02f;

TEST(AimInput, ThePositiveTurnTakesXTowardMinusZ) {
  const Vec3 v = SCC::TurnAboutUp(Vec3(1, 0, 0), 90);
  EXPECT_NEAR(v.x, 0, 1e-6f);
  EXPECT_NEAR(v.z, -1, 1e-6f);
}

// A drag-rotator with its zones, a drag started at `from`.
struct Rotator {
  // The zones must be declared before the rotator, whose constructor subscribes to them.
  SCC::CueControllerColliderEvent back, front;
  SCC::SmoothCueController rotator{back, front};
  Vec3 forward{1, 0, 0};
  SCC::DragGate gate;

  explicit Rotator(Vec3 from) {
    gate.move = gate.canControlled = gate.canControll = gate.isPlayer = true;
    // The frame has to be set before the press: the drag start copies the pointer from it, and
    // would otherwise begin at the default point instead of `from`.
    rotator.SetFrame({from, Vec3(), 0, kDt});
    back.PointerDown();
  }
  void Step(Vec3 to, bool masse = false, float aimLineLength = 40, float sens = 2.7f) {
    rotator.SetFrame({to, Vec3(), 0, kDt});
    rotator.Update(gate, masse, aimLineLength, sens, forward);
  }
};

TEST(AimInput, TheSpeedFactorTargetsFollowTheDragAndTheAimLine) {
  struct Case { const char* what; float move; bool slow, masse; float L; float target; };
  // The thresholds are strict, so a move of exactly 0.02 on a ball still counts as a crawl. Off a
  // ball the limit is 0.04, which is why 0.03 gives 0 there.
  const Case cases[] = {
      {"a crawl on a ball lets the factor decay", 0.02f, true, false, 40, 0},
      {"a quick drag off a ball", 0.05f, false, false, 40, 14.5f},
      {"a drag of 0.03 off a ball is still a crawl", 0.03f, false, false, 40, 0},
      {"on a far ball the slowest step", 0.05f, true, false, 40, 5.5f},
      {"on a ball 5 away", 0.05f, true, false, 5, 5.5f + 6 * (1 - 5.0f / 40)},
      {"on a ball closer than 1", 0.05f, true, false, 0.5f, 5.5f + 6 * (1 - 0.5f / 40) + 5 * (1 - 0.5f / 40)},
      {"the masse boost keeps 5.5", 0.05f, true, true, 0.5f, 5.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rotator per case, since mainSpeed carries over from step to step and the check below
    // assumes it starts at 1.
    Rotator r(Vec3(6, 0, 0));
    r.rotator.SlowState = c.slow;
    r.Step(Vec3(6, 0, c.move), c.masse, c.L);
    EXPECT_FLOAT_EQ(r.rotator.speedModificator, c.target);
    // One frame closes 5 x 0.02 = 0.1 of the gap: a target of 14.5 gives 2.35, a target of 0 gives
    // 0.9.
    EXPECT_NEAR(r.rotator.mainSpeed, 1 + (c.target - 1) * 5 * kDt, 1e-5f);
  }
}

TEST(AimInput, AClosedGateHoldsTheCueAndTheLastDragPoint) {
  Rotator r(Vec3(6, 0, 0));
  r.gate.powerBarDragging = true;
  r.Step(Vec3(6, 0, 2));
  EXPECT_EQ(r.forward, Vec3(1, 0, 0));
  EXPECT_EQ(r.rotator.lastDragPosition.y, 0.0f) << "the movement is kept for the first open step";
  r.gate.powerBarDragging = false;
  // The pointer has not moved since the closed step, yet the full 2 units are seen, because the
  // last drag point stayed at z = 0.
  r.Step(Vec3(6, 0, 2));
  EXPECT_FLOAT_EQ(r.rotator.speedDelta, 2.0f);
  EXPECT_GT(r.forward.z, 0) << "the finger went from +x toward +z around the cue; the cue follows";
}

TEST(AimInput, TheCueDragSwitchHoldsWhilePanelsAreOpen) {
  CueStateManager m;
  bool dragging = false, side = false;
  m.OnPress(dragging, side);
  EXPECT_TRUE(dragging && side && m.isDragging);
  m.LateUpdate(true, false, true, dragging);
  EXPECT_TRUE(m.isDRAGGING);
  m.LateUpdate(false, true, false, dragging);
  EXPECT_TRUE(dragging) << "a panel is open: the cue stays grabbed";
  EXPECT_FALSE(m.isDRAGGING);
  // The release under the open panel was not remembered; it takes another release with no panel
  // open to let go of the cue.
  m.LateUpdate(false, true, true, dragging);
  EXPECT_FALSE(dragging);
  EXPECT_TRUE(m.isDragging) << "never cleared";
}

TEST(AimInput, TheCursorGlidesHalfTheWayEachFrameAndStopsWithinATenth) {
  PointCubeinput cube;
  // The jump also ends the glide begun by the constructor, so the later non-immediate target has
  // to start a new one.
  cube.SetMovePosition(Vec3(4, 0, 0), true);
  EXPECT_EQ(cube.GetCubePosition(), Vec3(4, 0, 0)) << "an immediate move jumps";
  cube.SetMovePosition(Vec3(4.05f, 0, 0), true);
  EXPECT_EQ(cube.GetCubePosition(), Vec3(4, 0, 0)) << "within 0.1 of the last target: ignored, even a jump";
  cube.SetMovePosition(Vec3(0, 0, 0), false);
  cube.Update(false);
  EXPECT_EQ(cube.GetCubePosition(), Vec3(4, 0, 0)) << "a glide waits a frame";
  // 0.125 is still at least 0.1 away and earns another step; 0.0625 ends the glide. The cursor
  // stays there and is not snapped onto the target.
  const float expected[] = {2, 1, 0.5f, 0.25f, 0.125f, 0.0625f};
  for (float x : expected) {
    cube.Update(false);
    EXPECT_FLOAT_EQ(cube.GetCubePosition().x, x);
  }
  EXPECT_TRUE(cube.coroutineStopped) << "within 0.1 of the target the glide ends";
  cube.Update(false);
  EXPECT_FLOAT_EQ(cube.GetCubePosition().x, 0.0625f);

  // A release stops the cursor where it is; the next target restarts it.
  cube.SetMovePosition(Vec3(8, 0, 0), false);
  cube.Update(false);
  // The first update was the waiting frame; this one moves the cursor halfway, from 0.0625 to
  // 4.03125, so the release catches it in mid-glide.
  cube.Update(false);
  const float at = cube.GetCubePosition().x;
  cube.Update(true);
  EXPECT_EQ(cube.GetCubePosition().x, at);
  cube.Update(false);
  EXPECT_EQ(cube.GetCubePosition().x, at);
  cube.SetMovePosition(Vec3(10, 0, 0), false);
  cube.Update(false);
  cube.Update(false);
  EXPECT_GT(cube.GetCubePosition().x, at);
}

TEST(AimInput, ANewCursorGlidesTowardTheOrigin) {
  PointCubeinput cube;
  // Moving the cursor directly leaves the target at the origin, so the constructor's glide pulls
  // it back from 2 to 1.
  cube.position = Vec3(2, 0, 0);
  cube.Update(false);
  cube.Update(false);
  EXPECT_FLOAT_EQ(cube.GetCubePosition().x, 1);
  UIPointCubeInput ui;
  ui.rTransform = {0, 90};
  // The target's y equals that of startPosition, so the distance moved is zero; x plays no part in
  // it.
  ui.SetMovePosition(Vec3(0, 53.73f, 0), true);
  EXPECT_NEAR(ui.movedDistance(), 0, 1e-4f);
}

}  // namespace
}  // namespace pool
