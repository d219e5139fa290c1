/*
 * Checks the aiming helpers against hand-worked values, many of them right on a threshold: touch
 * routing, grid snapping, drag phases, tip placement and the ball the cue faces. The helpers take
 * plain values or a Frame, so a check is a single call. The next-ball test removes balls between
 * calls, so its steps depend on their order.
 */
#include "shot/aiming.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

TEST(Aiming, TouchDownRoutesToThePowerSideOrTheAimArea) {
  struct Case { const char* what; Vec3 at; bool dragging; bool side; bool aim; };
  // The two flags are independent: just past 16 a touch both pulls the bar and aims, while at (18,
  // -10) it only pulls the bar.
  const Case cases[] = {
      {"middle of the table", {0, 0, 0}, false, false, true},
      {"|x| = 16 exactly is not the power side", {16, 0, 0}, false, false, true},
      {"just past 16 on the right", {16.01f, 0, 0}, false, true, true},
      {"just past 16 on the left", {-16.01f, 0, 0}, false, true, true},
      {"|z| = 8.2 exactly does not aim", {0, 0, 8.2f}, false, false, false},
      {"below the table, bottom right", {18, 0, -10}, false, true, false},
      {"dragging the cue never pulls the bar and always aims", {18, 0, -10}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TouchDown t = RouteTouchDown(c.at, c.dragging);
    EXPECT_EQ(t.sideControlled, c.side);
    EXPECT_EQ(t.startsAim, c.aim);
  }
}

TEST(Aiming, FineGridTruncatesTowardZero) {
  // 1.04 * 30 = 31.2 drops to 31 and -31.2 to -31; rounding down would give -32 on the negative
  // side.
  EXPECT_FLOAT_EQ(SquareNumber(1.04f, 30), 31.0f / 30.0f);
  EXPECT_FLOAT_EQ(SquareNumber(-1.04f, 30), -31.0f / 30.0f);
  EXPECT_FLOAT_EQ(SquareNumber(0.99f, 30), 29.0f / 30.0f) << "not rounded up to 30/30";
  Vec3 v = SnapToGrid({1.04f, 0.5f, -1.04f}, 30);
  EXPECT_FLOAT_EQ(v.x, 31.0f / 30.0f);
  EXPECT_FLOAT_EQ(v.y, 0.5f);
  EXPECT_FLOAT_EQ(v.z, -31.0f / 30.0f);
}

TEST(Aiming, ATouchOnTheCueBallDoesNotAim) {
  // On the table plane the touch is sqrt(0.09 + 0.09) = 0.42 away, inside 0.5; the 5 units of
  // height would put it far outside.
  EXPECT_FALSE(TouchLeavesCueBall({1, 0, 1}, {1.3f, 5, 1.3f}, 0.5f)) << "height does not count";
  EXPECT_FALSE(TouchLeavesCueBall({0, 0, 0}, {0.5f, 0, 0}, 0.5f)) << "at the radius exactly";
  EXPECT_TRUE(TouchLeavesCueBall({0, 0, 0}, {0.51f, 0, 0}, 0.5f));
}

TEST(Aiming, CueDragPhases) {
  struct Case { int old; bool dragging; int next; bool jumps; };
  // A held drag runs 0, 1, 2 and stays at 2; release runs 2, 3, 0. Released in phase 1, it goes
  // straight to 0 without a jump.
  const Case cases[] = {
      {0, true, 1, true}, {1, true, 2, false}, {2, true, 2, false},
      {2, false, 3, true}, {3, false, 0, false}, {0, false, 0, false}, {1, false, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextCueDragState(c.old, c.dragging), c.next) << c.old << " " << c.dragging;
    EXPECT_EQ(CursorJumps(c.old, c.dragging), c.jumps) << c.old << " " << c.dragging;
  }
}

TEST(Aiming, TipPlacementFollowsTheSpinOffset) {
  struct Case { const char* what; float x, y; Vec3 tip; };
  const float R = 0.5f;
  // With R = 0.5 the offset (0.3, 0.4) has length 0.5, so it lies on the rim with zero depth;
  // (0.6, 0) lies beyond, where the square root would get a negative argument.
  const Case cases[] = {
      {"centre", 0, 0, {0, 0, -R * R}},
      {"below the centre is placed at the centre", 0, -0.4f, {0, 0, -R * R}},
      {"right and up", 0.3f, 0.4f, {0.3f * R, 0.4f * R, -R * std::sqrt(R * R - 0.25f)}},
      {"outside the ball: no depth", 0.6f, 0.0f, {0.6f * R, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 tip = CheckCuePosition(c.x, c.y, 1.0f, R);
    EXPECT_NEAR(tip.x, c.tip.x, 1e-6f);
    EXPECT_NEAR(tip.y, c.tip.y, 1e-6f);
    EXPECT_NEAR(tip.z, c.tip.z, 1e-6f);
  }
  EXPECT_EQ(SideCuePosition(3, 0.5f), Vec3(0.7f, -185.5f, 3)) << "40 units down per unit of pull-back";
  EXPECT_EQ(MirroredCueTarget({1, 0, 2}, {4, 1, 5}), Vec3(-2, 1, 1));
}

TEST(Aiming, TheCueFacesTheNextLegalBall) {
  PhysicsContext eight(TableSetup::EightBall());
  Frame f(eight, true);
  EXPECT_EQ(NextLegalBallTarget(f, eight.setup, 1, false), std::optional<Vec3>(f.Balls[9].r))
      << "an open table faces the first stripe";
  EXPECT_EQ(NextLegalBallTarget(f, eight.setup, 1, true), std::optional<Vec3>(f.Balls[1].r));
  // With 9 to 11 out of play the search has to pass them and stop at 12.
  for (int i = 9; i <= 11; ++i) f.Balls[static_cast<size_t>(i)].in_game = false;
  EXPECT_EQ(NextLegalBallTarget(f, eight.setup, 1, false), std::optional<Vec3>(f.Balls[12].r));
  for (int i = 12; i <= 15; ++i) f.Balls[static_cast<size_t>(i)].in_game = false;
  EXPECT_FALSE(NextLegalBallTarget(f, eight.setup, 1, false)) << "none left keeps the aim";

  PhysicsContext nine(TableSetup::NineBall());
  Frame g(nine, true);
  EXPECT_EQ(NextLegalBallTarget(g, nine.setup, 3, false), std::optional<Vec3>(g.Balls[3].r));
  g.Balls[3].in_game = false;
  EXPECT_FALSE(NextLegalBallTarget(g, nine.setup, 3, false)) << "a pocketed lowest ball keeps the aim";

  PhysicsContext one(TableSetup::OneBall());
  Frame h(one, true);
  EXPECT_EQ(NextLegalBallTarget(h, one.setup, 1, false), std::optional<Vec3>(Vec3(1, 0, 0)));
  // The offset (3, -5, 4) loses its height and is divided by the remaining length, 5.
  EXPECT_EQ(FacingDirection({1, 5, 1}, {4, 0, 5}), Vec3(0.6f, 0, 0.8f));
}

}  // namespace
}  // namespace pool
