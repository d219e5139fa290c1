/*
 * Pins the aiming and placement functions at the values where their result changes: grid steps,
 * clamped spin offsets, missing target balls and distances of exactly one diameter. Most inputs
 * are small tables of cases, and a helper builds racks whose positions tell which ball was chosen.
 */
#include "shot/cue_aim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

TEST(CueAim, FineAimTruncatesTowardZeroOnTheGrid) {
  struct Case { float v, want; };
  // On the grid of 30, 1.04 scales to 31.2 and is cut to 31, while 0.03 scales to 0.9 and is cut
  // to 0.
  const Case cases[] = {{1.04f, 31.0f / 30}, {-1.04f, -31.0f / 30}, {0.0f, 0.0f}, {2.0f, 2.0f}, {0.03f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(SquareNumber(c.v, kFineAimGrid), c.want, 1e-6f) << c.v;
}

TEST(CueAim, TheTipSitsOnTheBallForTheSpinOffset) {
  // Half of kBallOverlap. The whole result is scaled by R, so the centre case expects z = -R * R,
  // about -0.276.
  const float R = 0.5251675f;
  struct Case { const char* what; float x, y, handle; Vec3 want; };
  // In the last case 0.5 and 0.3 give 0.25 + 0.09 = 0.34, more than R * R, so no depth is left.
  const Case cases[] = {
      {"centre", 0, 0, 1, Vec3(0, 0, -R) * R},
      {"below the centre is placed at the centre", 0, -0.4f, 1, Vec3(0, 0, -R) * R},
      {"above the handle's radius is clamped to it", 0, 0.9f, 0.3f, Vec3(0, 0.3f, -std::sqrt(R * R - 0.09f)) * R},
      {"beyond the ball the depth term is 0", 0.5f, 0.3f, 1, Vec3(0.5f, 0.3f, 0) * R},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 got = CheckCuePosition(R, c.x, c.y, c.handle);
    EXPECT_NEAR(got.x, c.want.x, 1e-6f);
    EXPECT_NEAR(got.y, c.want.y, 1e-6f);
    EXPECT_NEAR(got.z, c.want.z, 1e-6f);
  }
  EXPECT_EQ(CueModelPosition(Vec3(0, 0, -1), 2), Vec3(0, 0, -3)) << "the pull-back moves the tip back";
  EXPECT_EQ(SideCuePosition(4, 0.5f), Vec3(0.7f, -185.5f, 4)) << "40 units down per unit of pull-back";
}

// Ball i stands at (i, 0, 1), so the x of an expected target is the number of the ball that was
// picked.
Frame RackWithout(std::initializer_list<int> gone, int count = 16) {
  Frame f(count);
  for (int i = 0; i < count; ++i) {
    f.Balls[i].in_game = true;
    f.Balls[i].r = Vec3(static_cast<float>(i), 0, 1);
  }
  for (int i : gone) f.Balls[i].in_game = false;
  return f;
}

TEST(CueAim, TheCueFacesTheNextLegalBall) {
  struct Case { const char* what; TableSetup setup; Frame frame; int lowest; bool solid; std::optional<Vec3> want; };
  // An open table passes solid = false and so shares the stripes' path. In nine-ball the search
  // does not move on: with ball 1 gone and 1 still listed as lowest, ball 2 is not taken.
  const Case cases[] = {
      {"eight-ball solids: the first solid in play", TableSetup::EightBall(), RackWithout({1, 2}), 1, true, Vec3(3, 0, 1)},
      {"eight-ball open table: the first stripe in play", TableSetup::EightBall(), RackWithout({9}), 1, false, Vec3(10, 0, 1)},
      {"eight-ball: no stripe left keeps the aim", TableSetup::EightBall(), RackWithout({9, 10, 11, 12, 13, 14, 15}), 1, false, std::nullopt},
      {"nine-ball: the lowest listed ball", TableSetup::NineBall(), RackWithout({1}, 10), 2, false, Vec3(2, 0, 1)},
      {"nine-ball: a pocketed lowest ball keeps the aim", TableSetup::NineBall(), RackWithout({1}, 10), 1, false, std::nullopt},
      {"one-ball: toward (1, 0, 0)", TableSetup::OneBall(), RackWithout({}, 2), 1, false, Vec3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NextLegalBallTarget(c.frame, c.setup, c.lowest, c.solid), c.want);
  }
}

TEST(CueAim, BallInHandTestsHoldAtTheirExactLimits) {
  std::vector<BallController> views(3);
  views[0].position = Vec3(5, 0, 5);  // the cue ball itself never blocks
  views[1].position = Vec3(0, 0, 0);
  views[2].position = Vec3(-30, 0, 0);  // out of play, still tested
  EXPECT_FALSE(penetrated(views, Vec3(kBallOverlap, 0, 0))) << "exactly a diameter away is free";
  EXPECT_TRUE(penetrated(views, Vec3(kBallOverlap - 0.001f, 0, 0)));
  EXPECT_TRUE(penetrated(views, Vec3(-30, 0, 0.5f)));
  // This point is the cue ball's own centre, which shows that view 0 is skipped.
  EXPECT_FALSE(penetrated(views, Vec3(5, 0, 5)));

  EXPECT_FALSE(outOfKitchenLine(true, Vec3(kKitchenLineX, 0, 0))) << "on the line is inside";
  EXPECT_TRUE(outOfKitchenLine(true, Vec3(kKitchenLineX + 0.01f, 0, 0)));
  EXPECT_FALSE(outOfKitchenLine(false, Vec3(15, 0, 0))) << "after the break the whole table is allowed";
}

TEST(CueAim, TheReSpottedCueBallStepsFromTheKitchenLineToTheFirstFreePlace) {
  Frame frame(16);
  // The search looks at every ball from 1 on, in play or not, so all are parked far from the line.
  for (auto& b : frame.Balls) b.r = Vec3(100, 0, 100);
  EXPECT_EQ(CenterWhiteBallPosition(frame, true), Vec3(kKitchenLineX, 0, 0)) << "an empty line";

  frame.Balls[5].r = Vec3(-8.2f, 0, 0);
  const Vec3 got = CenterWhiteBallPosition(frame, true);
  // Adds the step one at a time as the search does, so float rounding matches the exact
  // comparison. Fifteen steps lead to about -7.128, the first x at least 1.050335 from -8.2.
  float want = kKitchenLineX;
  while (std::fabs(want - -8.2f) < kBallOverlap) want += 0.1f;
  EXPECT_EQ(got, Vec3(want, 0, 0));

  // Ball 3 now occupies the centre, yet the centre is still returned.
  frame.Balls[3].r = Vec3();
  EXPECT_EQ(CenterWhiteBallPosition(frame, false), Vec3()) << "the centre without a test";
}

}  // namespace
}  // namespace pool
