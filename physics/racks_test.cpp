/*
 * Checks racking, the copying of frames and the ball counts. The jitter has a fixed length and a
 * random angle, so a racked ball lies one kJitterRadius from its spot, and the tests compare that
 * distance instead of positions. The shuffles depend on the seed, so their rules are tried over
 * 1000 seeds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/constants.h"
#include "physics/frame.h"
#include "physics/physics_context.h"

namespace pool {
namespace {

// The jitter is 0.00665 diameters: 0.00665 times 1.050335 is 0.006984728.
constexpr float kJitterRadius = 0.006984728f;

// Here ball is the number that goes on the spot before the shuffle; the test that reads the table
// uses just the position.
struct Spot { int ball; float x, z; };
const Spot kTriangle[] = {
    {1, 8.628126f, 0},           {2, 9.550478f, -0.5325199f},  {3, 9.550478f, 0.5325199f},
    {4, 10.47283f, -1.0650398f}, {5, 11.395182f, -0.53251994f}, {6, 10.47283f, 1.0650398f},
    {7, 11.395182f, -1.5975597f}, {8, 10.47283f, 0},           {9, 11.395182f, 0.5325198f},
    {10, 11.395182f, 1.5975596f}, {11, 12.3175335f, -2.1300795f}, {12, 12.3175335f, -1.0650398f},
    {13, 12.3175335f, 0},        {14, 12.3175335f, 1.0650398f}, {15, 12.3175335f, 2.1300795f},
};

float Dist(const Vec3& a, float x, float z) { return Maths::vec_abs(a - Vec3(x, 0, z)); }

TEST(Rack, EightBallEveryBallOnATriangleSpotWithinTheJitter) {
  PhysicsContext ctx(TableSetup::EightBall(), 42);
  Frame f(ctx, true);
  ASSERT_EQ(f.Balls.size(), 16u);
  EXPECT_EQ(f.Balls[0].r, Vec3(-8.628126f, 0, 0)) << "the cue ball is never jittered";
  for (int i = 0; i < 16; ++i) {
    const Ball& b = f.Balls[i];
    EXPECT_EQ(b.nr, i);
    EXPECT_TRUE(b.in_game);
    EXPECT_EQ(b.m, 1.183f);
    EXPECT_EQ(b.I, 0.110320374f);
    EXPECT_EQ(b.d, 1.050335f);
    EXPECT_EQ(b.rp, Vec3(285, 100, 260));
    EXPECT_EQ(b.v, Vec3());
    EXPECT_EQ(b.w, Vec3());
  }
  for (int i = 1; i < 16; ++i) {
    int onSpot = 0;
    // Neighbouring spots are about 1.065 apart, so a ball can match one of them at most; a count
    // of zero means that it is off the triangle.
    for (const Spot& s : kTriangle)
      if (std::fabs(Dist(f.Balls[i].r, s.x, s.z) - kJitterRadius) < 1e-5f) ++onSpot;
    EXPECT_EQ(onSpot, 1) << "ball " << i;
  }
}

TEST(Rack, UnshuffledTrianglePositions) {
  // The corner swaps and the shuffle only exchange positions, so the set of
  // positions minus the jitter is the triangle; check the spots through ball 8,
  // which never moves, and the distances of the full set.
  for (uint64_t seed = 1; seed <= 1000; ++seed) {
    PhysicsContext ctx(TableSetup::EightBall(), seed);
    Frame f(ctx, true);
    EXPECT_NEAR(Dist(f.Balls[8].r, 10.47283f, 0), kJitterRadius, 1e-6f) << "the 8 stays in the centre";
    // Back corners: a solid from 1 to 6 and a stripe from 9 to 14.
    int left = -1, right = -1;
    // The limit of 0.01 is wider than the jitter of 0.007 and far below the spacing, so one ball
    // at most matches a corner. A corner without a ball leaves -1, which fails below.
    for (int i = 1; i < 16; ++i) {
      if (Dist(f.Balls[i].r, 12.3175335f, -2.1300795f) < 0.01f) left = i;
      if (Dist(f.Balls[i].r, 12.3175335f, 2.1300795f) < 0.01f) right = i;
    }
    ASSERT_GE(left, 1) << seed;
    EXPECT_LE(left, 6) << seed;
    EXPECT_GE(right, 9) << seed;
    EXPECT_LE(right, 14) << seed;
    // No two racked balls overlap.
    for (int i = 0; i < 16; ++i)
      for (int j = i + 1; j < 16; ++j)
        ASSERT_GE(Maths::vec_abs(f.Balls[i].r - f.Balls[j].r), 1.050335f) << seed << ": " << i << "," << j;
  }
}

// The shuffle draws from balls 2 to 8, so the 1 and the 9 keep their markers.
TEST(Rack, NineBallDiamondWithTheNineInTheCentre) {
  for (uint64_t seed = 1; seed <= 1000; ++seed) {
    PhysicsContext ctx(TableSetup::NineBall(), seed);
    Frame f(ctx, true);
    ASSERT_EQ(f.Balls.size(), 10u);
    const auto& spots = ctx.setup.mNineBallPositions;
    EXPECT_NEAR(Maths::vec_abs(f.Balls[1].r - spots[0]), kJitterRadius, 1e-6f) << "the 1 on the apex";
    EXPECT_NEAR(Maths::vec_abs(f.Balls[9].r - spots[8]), kJitterRadius, 1e-6f) << "the 9 in the centre";
    // Neighbours start 1.014 diameters apart, which is 1.06504. Two jitters straight towards each
    // other take off 0.01397 and leave 1.05107, still more than the diameter of 1.050335. A longer
    // jitter or a tighter spacing can break this.
    for (int i = 0; i < 10; ++i)
      for (int j = i + 1; j < 10; ++j)
        ASSERT_GE(Maths::vec_abs(f.Balls[i].r - f.Balls[j].r), 1.050335f) << seed << ": " << i << "," << j;
  }
  auto spots = TableSetup::NineBallDiamond();
  EXPECT_EQ(spots[0], Vec3(8.628126f, 0, 0));
  EXPECT_NEAR(spots[8].x, 10.47283f, 1e-5f);
  EXPECT_NEAR(spots[8].z, 0, 1e-6f);
  EXPECT_NEAR(spots[7].x, 12.3175335f, 1e-5f) << "the back ball";
}

TEST(Rack, OneBallHasTwoBallsAndNoShuffle) {
  PhysicsContext ctx(TableSetup::OneBall(), 5);
  // Set before the rack is made, because racking copies the clock into the frame's time.
  ctx.fixedTime = 12.5f;
  Frame f(ctx, true);
  ASSERT_EQ(f.Balls.size(), 2u);
  EXPECT_EQ(f.Balls[0].r, Vec3(-8.628126f, 0, 0));
  EXPECT_NEAR(Maths::vec_abs(f.Balls[1].r - Vec3(8.628126f, 0, 0)), kJitterRadius, 1e-6f);
  EXPECT_EQ(f.time, 12.5f) << "a rack takes the fixed-step clock";
  EXPECT_FALSE(f.is_playing);
}

// Jitter and shuffle draw from one generator in a fixed order, so an added or moved draw changes
// the rack of a given seed.
TEST(Rack, SameSeedSameRack) {
  PhysicsContext a(TableSetup::EightBall(), 9), b(TableSetup::EightBall(), 9);
  Frame fa(a, true), fb(b, true);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fa.Balls[i].r, fb.Balls[i].r);
}

// CopyOf puts the time back to 0, so code that stores the copy for playback has to set it. The
// copy's next_frame is the copy itself, not a frame that belongs to the source.
TEST(Frame, CopiesKeepWhatTheyShould) {
  PhysicsContext ctx;
  Frame f(ctx, true);
  f.time = 3;
  f.is_playing = true;
  f.frame_num = 60;
  f.ballballcollisionvolume = 0.4f;
  f.ballwallcollisionvolume = 0.5f;
  f.ballpocketvolume = 1;
  f.dist_fraction = 0.3f;
  Frame c = Frame::CopyOf(f);
  EXPECT_EQ(c.time, 0);
  EXPECT_EQ(c.ballwallcollisionvolume, 0);
  EXPECT_EQ(c.ballpocketvolume, 0);
  EXPECT_EQ(c.ballballcollisionvolume, 0.4f);
  EXPECT_EQ(c.frame_num, 60);
  EXPECT_TRUE(c.is_playing);
  EXPECT_EQ(c.dist_fraction, 1);
  EXPECT_EQ(c.next_frame(), &c);
  EXPECT_EQ(c.Balls.size(), 16u);
  Frame whole = f;
  EXPECT_EQ(whole.time, 3) << "a whole copy keeps the time";
}

TEST(Frame, BallsInGameByGroup) {
  PhysicsContext ctx;
  Frame f(ctx, true);
  f.Balls[3].in_game = false;
  f.Balls[12].in_game = false;
  // Of the 16 balls two are out and the cue ball is not counted, which leaves 13.
  EXPECT_EQ(f.Balls_in_game(ctx, BALL_ANY), 13);
  EXPECT_EQ(f.Balls_in_game(ctx, BALL_NINE), 13);
  EXPECT_EQ(f.Balls_in_game(ctx, BALL_FULL), 6) << "1 to 7 without the 3";
  EXPECT_EQ(f.Balls_in_game(ctx, BALL_HALF), 6) << "9 to 15 without the 12";
  EXPECT_EQ(f.Balls_in_game(ctx, 7), 0);
  PhysicsContext one(TableSetup::OneBall());
  // With one ball in the set-up there is just the cue ball, so the count is 0.
  one.setup.ballsCount = 1;
  Frame g(one, true);
  EXPECT_EQ(g.Balls_in_game(one, BALL_ANY), 0);
}

// The tolerance lies between the two differences tried, and spin is compared as well as position.
TEST(Ball, EqualityToleratesTinyDifferences) {
  Ball a;
  a.r = {1, 2, 3};
  Ball b = a;
  b.r.x += 5e-6f;
  EXPECT_TRUE(a.isEqualTo(b));
  b.w.z += 1e-4f;
  EXPECT_FALSE(a.isEqualTo(b));
}

}  // namespace
}  // namespace pool
