/*
 * Checks the placement rules at their limits and the re-spot on tables from TableWith, where the
 * cue ball starts off centre and moving so that a missed reset shows.
 */
#include "shot/ball_in_hand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

TEST(BallInHand, OverlapAndKitchen) {
  std::vector<Vec3> views = {{5, 0, 5}, {0, 0, 0}};
  EXPECT_FALSE(penetrated(views, {1.050335f, 0, 0})) << "exactly one diameter is free";
  EXPECT_TRUE(penetrated(views, {1.05f, 0, 0}));
  EXPECT_FALSE(penetrated(views, {5, 0, 5})) << "the cue ball's own view does not count";

  EXPECT_FALSE(outOfKitchenLine(true, {kKitchenLineX, 0, 0})) << "on the line is inside";
  EXPECT_TRUE(outOfKitchenLine(true, {kKitchenLineX + 0.001f, 0, 0}));
  EXPECT_FALSE(outOfKitchenLine(false, {10, 0, 0})) << "after the break the whole table";
}

// Object balls take the indices from 1 on, since index 0 is the cue ball.
Frame TableWith(std::vector<Vec3> objectBalls) {
  Frame f(static_cast<int>(objectBalls.size()) + 1);
  f.Balls[0].r = {3, 0, 3};
  f.Balls[0].v = {1, 0, 2};
  f.Balls[0].w = {4, 5, 6};
  for (size_t i = 0; i < objectBalls.size(); ++i) f.Balls[i + 1].r = objectBalls[i];
  return f;
}

TEST(BallInHand, CenterWhiteBallRespotsAndStops) {
  Frame empty = TableWith({{10, 0, 5}});
  CenterWhiteBall(empty, true);
  EXPECT_EQ(empty.Balls[0].r, Vec3(kKitchenLineX, 0, 0));
  EXPECT_EQ(empty.Balls[0].v, Vec3());
  EXPECT_EQ(empty.Balls[0].w, Vec3());

  Frame blocked = TableWith({{-8.2f, 0, 0}});
  CenterWhiteBall(blocked, true);
  // Adds the step one at a time as the search does, so rounding builds up alike. The ball at -8.2
  // blocks spots up to about -7.15, so 15 steps lead from -8.628 to about -7.128.
  float x = kKitchenLineX;
  while (std::fabs(x - -8.2f) < kBallOverlap) x += kSpotSearchStep;
  EXPECT_FLOAT_EQ(blocked.Balls[0].r.x, x);
  EXPECT_GE(std::fabs(blocked.Balls[0].r.x - -8.2f), kBallOverlap);

  Frame centre = TableWith({{0, 0, 0}});
  CenterWhiteBall(centre, false);
  EXPECT_EQ(centre.Balls[0].r, Vec3()) << "the centre is taken even when a ball lies there";
}

}  // namespace
}  // namespace pool
