/*
 * Checks how balls leave the table, from the pocket lookup to the run below it. The tests of
 * single passes place balls by hand and call remove_balls_from_game directly, so nothing moves the
 * balls between calls. The later ones step whole frames with GetNextFrame or SimulateToRest and
 * follow a ball until it is out of play.
 */
#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/step.h"

namespace pool {
namespace {

using namespace Physics0;

const float d = Constant::BALL_D;

// Takes the racked balls out of play and parks them far off, so a test deals just with those it
// places.
Frame Empty(PhysicsContext& ctx) {
  Frame f(ctx, true);
  for (size_t i = 0; i < f.Balls.size(); ++i) {
    f.Balls[i].in_game = false;
    f.Balls[i].r = {-100, -100, float(i)};
  }
  f.is_playing = true;
  return f;
}

void Place(Frame& f, int i, Vec3 r, Vec3 v = {}) {
  f.Balls[i].in_game = true;
  f.Balls[i].r = r;
  f.Balls[i].v = v;
}

// The last two cases sit either side of the limit: the middle pocket still takes a ball 2.53 from
// its centre, but not one at 2.54.
TEST(Pocket, BallInHoleByDistance) {
  struct Case { Vec3 r; int pocket; };
  const Case cases[] = {
      {{0, 0, 9.0f}, 0},          {{0.5f, 0, -8.7f}, 1},    {{17.3f, 0, 8.7f}, 2}, {{17.0f, 0, -8.9f}, 3},
      {{-17.5f, 0, -8.8f}, 4},    {{-16.5f, 0, 8.7f}, 5},   {{8, 0, 8.7f}, -1},    {{17.4f, 0, 0}, -1},
      {{0, 0, 9.557626f + 2.53f}, 0}, {{0, 0, 9.557626f + 2.54f}, -1},
  };
  Ball b;
  for (const Case& c : cases) {
    b.r = c.r;
    EXPECT_EQ(ball_in_hole(b, 0), c.pocket) << c.r.x << "," << c.r.z;
    EXPECT_EQ(ball_in_hole(b, 1), -1);
  }
}

// Ball 11 is past the line but near no pocket: it counts as out all the same, with -1 for its
// pocket.
TEST(Pocket, CaptureCountsLogsAndDrops) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  Frame f = Empty(ctx);
  Place(f, 3, {17.4f, 0, 8.7f});
  Place(f, 11, {8, 0, 8.7f});  // past the line far from any pocket
  Place(f, 5, {3, 0, 3});
  remove_balls_from_game(ctx, f);
  EXPECT_EQ(f.Balls[3].r, Vec3(17.4f, -2 * d, 8.7f));
  EXPECT_EQ(f.ballpocketvolume, 1);
  EXPECT_EQ(ctx.events.BM_get_balls_out_full(), 1);
  EXPECT_EQ(ctx.events.BM_get_balls_out_half(), 1);
  EXPECT_EQ(ctx.events.BM_get_nth_ball_out(1), 3) << "in ball order";
  EXPECT_EQ(ctx.events.GetOutPocket(1), 2);
  EXPECT_EQ(ctx.events.BM_get_ball_out(11), -1);
  EXPECT_EQ(ctx.events.GetEventList()[0].pos, Vec3(17.4f, -2 * d, 8.7f));
  EXPECT_EQ(f.Balls[5].r, Vec3(3, 0, 3));
  EXPECT_TRUE(f.Balls[3].in_game) << "still falling";
}

// At -3.5 both balls lie between -3d (-3.151) and -4d (-4.201), the band where a ball waits for
// the rail.
TEST(Pocket, WaitingBallsTakeTurnsOnTheRail) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  Frame f = Empty(ctx);
  Place(f, 4, {3, -3.5f, 2});
  Place(f, 9, {-3, -3.5f, -2});
  ASSERT_EQ(ctx.events.pocket_ball_gap(), 0);
  remove_balls_from_game(ctx, f);
  EXPECT_EQ(f.Balls[4].r, Vec3(-4.930358f, -5.251675f, -9.792958f)) << "the lower number goes first";
  EXPECT_EQ(f.Balls[4].v, Vec3(0, 0, -3));
  EXPECT_EQ(f.Balls[9].v, Vec3(1.5f, 0, 1)) << "the other drifts towards the middle";
  EXPECT_EQ(ctx.events.pocket_ball_gap(), 6);
  // Nothing moves ball 9 between these passes, so it asks once in each, and each refusal takes one
  // off the gap, from 6 down to 0. The next ask gets the rail.
  for (int pass = 0; pass < 6; ++pass) remove_balls_from_game(ctx, f);
  EXPECT_EQ(ctx.events.pocket_ball_gap(), 0);
  EXPECT_EQ(f.Balls[9].r.y, -3.5f);
  remove_balls_from_game(ctx, f);
  EXPECT_EQ(f.Balls[9].r.y, -5.251675f) << "seven passes later";
  EXPECT_EQ(ctx.events.pocket_ball_gap(), 7);
}

// The first two cases separate the two ways out: the ball at x 9.7 still moves but is past the
// limit of 9.678461, while the one at x 2 is inside it but has no speed.
TEST(Pocket, RemovalUnderTheTable) {
  struct Case { const char* what; Vec3 r, v; bool inGame; };
  const Case cases[] = {
      {"on the rail past its end", {9.7f, -5.251675f, -9}, {3, 0, 0}, false},
      {"resting on the rail", {2, -5.251675f, -9}, {}, false},
      {"running on the rail", {2, -5.251675f, -9}, {3, 0, 0}, true},
      {"marked with z = 12", {0, 0, 12}, {}, false},
  };
  for (const Case& c : cases) {
    PhysicsContext ctx(TableSetup::EightBall(), 1);
    Frame f = Empty(ctx);
    Place(f, 6, c.r, c.v);
    remove_balls_from_game(ctx, f);
    EXPECT_EQ(f.Balls[6].in_game, c.inGame) << c.what;
  }
}

// One step captures the cue ball, the next parks it off the table, and the frame after that is no
// longer playing.
TEST(Pocket, CueBallLeavesPlayTheStepAfterItDrops) {
  PhysicsContext ctx(TableSetup::NineBall(), 1);
  Frame f = Empty(ctx);
  Place(f, 0, {17.3f, 0, 8.5f}, {10, 0, 10});
  Frame a = f.GetNextFrame(ctx);
  EXPECT_EQ(ctx.events.BM_get_white_out(), 1);
  EXPECT_EQ(ctx.events.BM_get_nineball_out(), 0);
  EXPECT_TRUE(a.Balls[0].in_game);
  EXPECT_TRUE(a.is_playing);
  Frame b = a.GetNextFrame(ctx);
  EXPECT_EQ(b.Balls[0].r, Vec3(-100, -100, 0));
  EXPECT_FALSE(b.Balls[0].in_game);
  EXPECT_FALSE(b.GetNextFrame(ctx).is_playing);
}

TEST(Pocket, ABallStoppingAsItDropsKeepsTheShotGoing) {
  // Rolling slowly over the corner pocket's edge: the rolling stop test and the
  // capture fall in the same step.
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  Frame f = Empty(ctx);
  Place(f, 0, {17.21881f, 0, 8.625998f}, {-0.02202675f, 0, 0.1717143f});
  // This is the spin of pure rolling, 2/d times the speed: 1.904 times 0.1717 gives 0.327 about x.
  f.Balls[0].w = {0.326971f, 0, 0.0419423f};
  Place(f, 6, {17.21881f, 0, 8.625998f});
  f.Balls[6].r = {0, 0, 0};
  Frame next = f.GetNextFrame(ctx);
  ASSERT_EQ(ctx.events.BM_get_ball_out(0), 2);
  EXPECT_TRUE(next.is_playing) << "the ball is still in play under the table";
  Frame end = SimulateToRest(ctx, next);
  EXPECT_FALSE(end.Balls[0].in_game);
  EXPECT_EQ(end.Balls_in_game(ctx, BALL_ANY), 1) << "only the 6 is left";
}

TEST(Pocket, AnObjectBallRunsThePathUnderTheTable) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  Frame f = Empty(ctx);
  Place(f, 7, {-17.2f, 0, 8.5f}, {-10, 0, 10});
  bool fell = false, drifted = false, railed = false;
  int frames = 0;
  Frame end = f;
  // The frame limit turns a ball that never leaves play into a failed test instead of an endless
  // loop.
  while (end.is_playing && frames < 3000) {
    end = end.GetNextFrame(ctx);
    ++frames;
    float y = end.Balls[7].r.y;
    // Heights count just while the ball is in play, since a removed ball is parked far below the
    // table.
    if (end.Balls[7].in_game) {
      fell |= y < -d && y > -3 * d;
      drifted |= y < -3 * d && y > -4 * d;
      railed |= y == -5.251675f;
    }
  }
  EXPECT_EQ(ctx.events.BM_get_ball_out(7), 5);
  EXPECT_TRUE(fell);
  EXPECT_TRUE(drifted);
  EXPECT_TRUE(railed);
  EXPECT_FALSE(end.Balls[7].in_game);
  EXPECT_FALSE(end.is_playing);
  EXPECT_LT(frames, 3000);
}

}  // namespace
}  // namespace pool
