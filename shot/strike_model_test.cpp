/*
 * Checks the strike formulas against hand-worked numbers, then the power bar, then the slide frame
 * by frame. Each strike case starts from a new ball, so no spin or speed carries over.
 */
#include "shot/strike_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

Ball CueBall() {
  Ball b;
  b.d = 1.050335f;
  b.m = 1.0f;
  return b;
}

void ExpectVecNear(const Vec3& got, const Vec3& want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

struct StrikeCase {
  const char* what;
  float force;
  Vec3 dir;
  float X, Y;
  Vec3 v;
  // Scaling by the squared diameter cancels the division in queue_shot, so a full side hit reads
  // as a plain 2 x 3 x 100 = 600.
  Vec3 w_times_d2;  // angular velocity multiplied by the squared ball diameter
};

// Holds the square root of 0.5, about 0.707, which is each component of a unit diagonal.
const float kSqrt2 = std::sqrt(0.5f);
const StrikeCase kStrikes[] = {
    {"full force straight through the centre", 1.0f, {1, 0, 0}, 0, 0, {100, 0, 0}, {0, 0, 0}},
    {"half force", 0.5f, {1, 0, 0}, 0, 0, {25, 0, 0}, {0, 0, 0}},
    {"power boost at a full bar", 1.3f, {1, 0, 0}, 0, 0, {169, 0, 0}, {0, 0, 0}},
    {"side hit on the right", 1.0f, {1, 0, 0}, 1, 0, {100, 0, 0}, {0, 600, 0}},
    {"vertical tip offset at half force", 0.5f, {0, 0, 1}, 0, 1, {0, 0, 25}, {0.6f * 600 * 0.0625f, 0, 0}},
    {"diagonal centre hit", 1.0f, {kSqrt2, 0, kSqrt2}, 0, 0, {100 * kSqrt2, 0, 100 * kSqrt2}, {0, 0, 0}},
};

TEST(StrikeModel, VelocityAndSpinFollowDirectionForceAndTip) {
  for (const StrikeCase& c : kStrikes) {
    SCOPED_TRACE(c.what);
    Ball ball = CueBall();
    ball.r = {3, 0, 4};
    queue_shot(ball, c.dir, c.force, c.X, c.Y, false);
    ExpectVecNear(ball.v, c.v, 1e-3f);
    ExpectVecNear(ball.w * (ball.d * ball.d), c.w_times_d2, 1e-2f);
    EXPECT_EQ(ball.r, Vec3(3, 0, 4)) << "position untouched";
  }
}

// The direction (1, 2, 0) normalises to about (0.447, 0.894, 0), so the ball leaves at speed 100
// with about 89.4 of it upward.
TEST(StrikeModel, MasseTiltsTheStrokeUpward) {
  Ball ball = CueBall();
  queue_shot(ball, {1, 0, 0}, 1.0f, 0, 0, true);
  Vec3 d = Maths::vec_unit(Vec3(1, 2, 0));
  ExpectVecNear(ball.v, d * 100.0f, 1e-3f);
  EXPECT_GT(ball.v.y, 0.0f);
}

// For masse at half bar, 1.2 x 4.5 x 0.5 = 2.7, and 2.7 / 4.5 gives force 0.6.
TEST(StrikeModel, PowerBarScalesByShotPowerKind) {
  struct Case { SHOTPOWER_TYPE type; float bar; float displacement; float force; };
  const Case cases[] = {
      {SHOTPOWER_TYPE::LITTLE, 1.0f, 4.5f, 1.0f},
      {SHOTPOWER_TYPE::BIG, 1.0f, 5.85f, 1.3f},
      {SHOTPOWER_TYPE::MASSE, 0.5f, 2.7f, 0.6f},
      {SHOTPOWER_TYPE::BIG, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    PowerStep p = ApplyPowerBar(c.bar, c.type);
    EXPECT_NEAR(p.cueDisplacement, c.displacement, 1e-5f);
    EXPECT_NEAR(p.cueForceValue, c.force, 1e-5f);
  }
}

// Counts slides of 0.02 s until the strike; the cap of 1000 ends the loop if the cue never
// arrives.
int FramesToStrike(float pullBack, float force) {
  int frames = 0;
  float d = pullBack;
  while (!StrikeReached(d) && frames < 1000) {
    d = SlideCue(d, force, 0.02f);
    ++frames;
  }
  return frames;
}

TEST(StrikeModel, StrokeSlideReachesTheBallOnTheExpectedFrame) {
  EXPECT_EQ(FramesToStrike(4.5f, 1.0f), 1) << "force 1 lands on the ball in the first frame";
  EXPECT_EQ(FramesToStrike(5.85f, 1.3f), 1);
  // After six frames about 0.255 is left, still above 0.225; the seventh leaves about 0.216.
  EXPECT_EQ(FramesToStrike(0.675f, 0.15f), 7) << "0.85^7 x 0.675 is the first value below 0.225";
  EXPECT_FLOAT_EQ(SlideCue(1.0f, 0.1f, 0.02f), 1.0f - 0.15f) << "weak strokes slide at the floor of 0.15";
}

}  // namespace
}  // namespace pool
