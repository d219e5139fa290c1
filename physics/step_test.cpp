/*
 * Exercises single steps of the ball simulation and whole shots run until nothing moves. Each test
 * sets up a table in its own PhysicsContext, gives chosen balls a position, velocity and spin,
 * then advances with GetNextFrame or SimulateToRest and inspects the resulting Frame. Contacts and
 * their order are read back from the context's event list, so a context shared between shots would
 * mix their events. The last test replays the contact loop of a step by hand to compare two search
 * functions.
 */
#include "physics/step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/log.h"
#include "physics/constants.h"
#include "physics/contacts.h"
#include "physics/test_strike.h"

namespace pool {
namespace {

using namespace Physics0;

// A table with only the cue ball in play: the others are set aside out of play.
Frame LoneBall(PhysicsContext& ctx, Vec3 r, Vec3 v, Vec3 w) {
  Frame f(ctx, true);
  // The loop starts at 1 because ball 0 is the cue ball, which stays in play.
  for (size_t i = 1; i < f.Balls.size(); ++i) {
    f.Balls[i].in_game = false;
    // The index as z gives each parked ball its own spot, and x = -100 lies far beyond the outer
    // wall at x = -18.95.
    f.Balls[i].r = {-100, -100, float(i)};
  }
  f.Balls[0].r = r;
  f.Balls[0].v = v;
  f.Balls[0].w = w;
  f.is_playing = true;
  return f;
}

// Takes the frame by value, so the caller's start position stays usable. The count comes from
// SimulateToRest through its pointer argument.
int FramesToRest(PhysicsContext& ctx, Frame f, Frame* end = nullptr) {
  int frames = 0;
  Frame last = SimulateToRest(ctx, f, &frames);
  if (end) *end = last;
  return frames;
}

TEST(Step, PerimeterSpeedOfARollingBall) {
  Ball b;
  b.d = 1;
  b.w = {0, 0, -10};
  // Rolling along +x: the contact point is at rest relative to the cloth.
  b.v = Maths::vec_cross(b.w, Vec3(0, 0.5f, 0));
  // With radius 0.5 the cross product gives v = (5, 0, 0), so perimeter_speed has to return (-5,
  // 0, 0) for the sum to vanish.
  EXPECT_EQ(b.v + perimeter_speed(b), Vec3());
}

TEST(Step, ABallStopsAndTheFrameStopsPlaying) {
  struct Case { const char* what; Vec3 v, w; int minFrames, maxFrames; };
  const float d = Constant::BALL_D;
  // The rolling case uses w = v / radius: 5 / 0.525 is about 9.52, negative about z for motion
  // along +x. The limit of 400 frames is 8 seconds at 0.02 s a frame.
  const Case cases[] = {
      {"rolling ball", {5, 0, 0}, {0, 0, -5 * 2 / d}, 10, 400},
      {"sliding ball", {5, 0, 0}, {}, 10, 400},
      {"vertical spin only: the spot friction ends it", {}, {0, 20, 0}, 1, 400},
  };
  for (const Case& c : cases) {
    PhysicsContext ctx(TableSetup::EightBall(), 1);
    Frame end(0);
    int frames = FramesToRest(ctx, LoneBall(ctx, {-5, 0, 0}, c.v, c.w), &end);
    EXPECT_GE(frames, c.minFrames) << c.what;
    EXPECT_LE(frames, c.maxFrames) << c.what;
    EXPECT_EQ(end.Balls[0].v, Vec3()) << c.what;
    EXPECT_EQ(end.Balls[0].w, Vec3()) << c.what;
    EXPECT_FALSE(end.is_playing) << c.what;
  }
}

// A loop that waits for is_playing to go false therefore runs one step longer than the velocity
// alone suggests. The spin of +3 is backspin, so the contact point slides at about 0.05 + 3 *
// 0.525 = 1.63.
TEST(Step, ASlidingBallThatStopsStillCountsAsMovingThatStep) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  // Slow and sliding: the slide stops it within the first step.
  Frame f = LoneBall(ctx, {0, 0, 0}, {0.05f, 0, 0}, {0, 0, 3});
  Frame next = f.GetNextFrame(ctx);
  EXPECT_EQ(next.Balls[0].v, Vec3());
  EXPECT_TRUE(next.is_playing) << "stopped by the slide: still moving in this step";
  EXPECT_FALSE(next.GetNextFrame(ctx).is_playing);
}

TEST(Step, SpinJustUnderTheSpotThresholdStops) {
  // Vertical spin at or just under 0.8333333 gets no spot friction; without the
  // extra stop test such a ball never rests.
  struct Case { const char* what; Vec3 w; };
  // The negative case checks that the size of the spin decides, not its sign. The middle case
  // needs the small x and z parts cleared along with the vertical one.
  const Case cases[] = {
      {"exactly the threshold", {0, 0.8333333f, 0}},
      {"just under with a little roll", {0.01f, 0.8333f, -0.02f}},
      {"negative", {0, -0.8333333f, 0}},
  };
  for (const Case& c : cases) {
    PhysicsContext ctx(TableSetup::EightBall(), 1);
    Frame f = LoneBall(ctx, {0, 0, 0}, {}, c.w);
    Frame next = f.GetNextFrame(ctx);
    EXPECT_EQ(next.Balls[0].w, Vec3()) << c.what;
    // Unlike a ball stopped by sliding, this one already counts as resting in the step that clears
    // its spin.
    EXPECT_FALSE(next.is_playing) << c.what;
  }
}

TEST(Step, VerticalVelocityNeverLiftsABallOffTheCloth) {
  // A masse strike straight into a cushion with an upward velocity: the ball must
  // rebound, not pass the cushion and count as potted.
  // It meets the short cushion within the first step, while the upward part would
  // already have carried it above the cushion faces.
  for (float z : {-6.0f, 0.0f, 5.0f}) {
    PhysicsContext ctx(TableSetup::EightBall(), 1);
    // The ball touches the face when its centre reaches 17.256 - 0.525 = 16.731, which takes 0.531
    // / 60 = 0.0089 s. An unchecked rise of 80 * 0.0089 = 0.71 would by then exceed the cushion's
    // half height of 0.525.
    Frame f = LoneBall(ctx, {16.2f, 0, z}, {60, 80, 0}, {0, 0, 0});
    Frame end(0);
    FramesToRest(ctx, f, &end);
    EXPECT_TRUE(end.Balls[0].in_game) << z;
    EXPECT_EQ(ctx.events.BM_get_white_out(), 0) << z;
    // Staying in play would also hold for a ball that met no cushion, so the wall count has to
    // confirm the contact.
    EXPECT_GT(ctx.events.BM_get_balls_walls(), 0) << z;
  }
}

TEST(Step, ContactsAreLoggedInTimeOrderWithVolumes) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  Frame f = LoneBall(ctx, {0, 0, 0}, {20, 0, 0}, {});
  f.Balls[5].in_game = true;
  // Ball 5 stands exactly on the cue ball's line, so the hit is central and sends it on along +x.
  f.Balls[5].r = {3, 0, 0};
  Frame cur = f;
  bool sawBall = false, sawWall = false;
  // Stepping by hand lets the volumes be read after every frame; the final frame alone need not
  // show them. The cap of 200 frames keeps a shot that fails to settle from hanging the test.
  for (int k = 0; k < 200 && cur.is_playing; ++k) {
    cur = cur.GetNextFrame(ctx);
    sawBall |= cur.ballballcollisionvolume > 0;
    sawWall |= cur.ballwallcollisionvolume > 0;
  }
  EXPECT_TRUE(sawBall);
  EXPECT_TRUE(sawWall);
  auto list = ctx.events.GetEventList();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0]._event, BALL_BALL);
  EXPECT_EQ(list[0].ballnr, 5) << "the higher-numbered ball comes first";
  EXPECT_EQ(list[0].ballnr2, 0);
  EXPECT_EQ(ctx.events.BM_get_1st_ball_hit(), 5);
  EXPECT_EQ(list[0].timeoffs, 0) << "the copy being stepped has no time yet";
  // In a BALL_WALL event ballnr holds the cushion row and ballnr2 the ball, unlike BALL_BALL,
  // where both are balls.
  bool wall = false;
  for (const BallEvent& e : list)
    if (e._event == BALL_WALL && e.ballnr == 4 && e.ballnr2 == 5) wall = true;
  EXPECT_TRUE(wall) << "the 5 reaches the short cushion (row 4)";
}

TEST(Step, ContactChainIsCutWithALogLine) {
  Log log;
  std::vector<std::string> lines;
  log.SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  PhysicsContext ctx(TableSetup::EightBall(), 1, &log);
  // A hard break into the full rack needs more than one contact in some step, so a limit of 1 is
  // sure to be reached.
  ctx.maxContactsPerStep = 1;
  Frame f(ctx, true);
  testing::Strike(f, {1, 0, 0}, 1.3f);
  Frame end = SimulateToRest(ctx, f);
  bool cut = false;
  // The message contains the limit itself, so the 1 in this text has to follow maxContactsPerStep.
  for (const auto& l : lines) cut |= l.find("contact loop cut after 1 contacts") != std::string::npos;
  EXPECT_TRUE(cut);
  for (const Ball& b : end.Balls) EXPECT_TRUE(Maths::vec_finite(b.r));
}

TEST(Step, NonFiniteMotionIsStoppedNotSpread) {
  struct Case { const char* what; Vec3 v; };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"NaN velocity", {nan, 0, 1}},
      {"infinite velocity", {INFINITY, 0, 1}},
      {"infinite and NaN", {-INFINITY, nan, 0}},
  };
  for (const Case& c : cases) {
    PhysicsContext ctx(TableSetup::EightBall(), 1);
    Frame f(ctx, true);
    // Copied before the bad velocity goes in, as the reference for where the other balls must
    // remain.
    Frame before = f;
    f.Balls[0].v = c.v;
    f.is_playing = true;
    Frame next = f.GetNextFrame(ctx);
    for (size_t i = 0; i < next.Balls.size(); ++i) {
      const Ball& b = next.Balls[i];
      EXPECT_TRUE(Maths::vec_finite(b.r) && Maths::vec_finite(b.v) && Maths::vec_finite(b.w) &&
                  Maths::vec_finite(b.rp))
          << c.what << " ball " << i;
      // Ball 0 is left out because only the others are required to keep their exact positions.
      if (i > 0) {
        EXPECT_EQ(b.r, before.Balls[i].r) << c.what << " ball " << i;
      }
    }
    // The whole velocity is dropped, including components that were finite, such as z = 1 in the
    // first case.
    EXPECT_EQ(next.Balls[0].v, Vec3()) << c.what;
  }
}

// A bad velocity only stops a ball, but a bad position takes it out of play, and its stored
// position must be finite afterwards.
TEST(Step, ABallWithNoFinitePositionLeavesPlay) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  Frame f(ctx, true);
  f.Balls[2].r = {std::nanf(""), 0, 0};
  f.Balls[0].v = {30, 0, 0};
  f.is_playing = true;
  Frame end = SimulateToRest(ctx, f);
  EXPECT_FALSE(end.Balls[2].in_game);
  for (const Ball& b : end.Balls) EXPECT_TRUE(Maths::vec_finite(b.r));
}

TEST(Step, ShotsEndAtTheFrameCap) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  Frame f(ctx, true);
  f.is_playing = true;
  // A ball under the table (still in play) and one moving on the cloth.
  f.Balls[3].r = {0, -3.5f, 0};
  f.Balls[0].v = {1, 0, 0};
  // Height -3.5 is below the resting height 0 but above POCKET_BALL_Y, about -5.25. Such a ball
  // cannot be left where it is and goes out, while the one on the cloth simply stops.
  StopShotAtCap(f);
  EXPECT_FALSE(f.is_playing);
  EXPECT_FALSE(f.Balls[3].in_game);
  EXPECT_TRUE(f.Balls[0].in_game);
  EXPECT_EQ(f.Balls[0].v, Vec3());
}

TEST(Step, OrientationTurnsWithTheSpin) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  const float d = Constant::BALL_D;
  Frame f = LoneBall(ctx, {-5, 0, 0}, {5, 0, 0}, {0, 0, -5 * 2 / d});
  Vec3 rp0 = f.Balls[0].rp;
  Frame next = f.GetNextFrame(ctx);
  // One step at 9.52 rad/s turns the ball by about 0.19 rad, or 11 degrees, far above the
  // tolerance of vec_equal.
  EXPECT_FALSE(Maths::vec_equal(next.Balls[0].rp, rp0));
  for (float a : {next.Balls[0].rp.x, next.Balls[0].rp.y, next.Balls[0].rp.z}) {
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 360);
  }
  EXPECT_NEAR(next.time, f.time + 0.02f, 1e-6f);
}

TEST(Step, FastSearchFindsTheSameContactAsTestingEveryPair) {
  // Every contact search of many shots, compared with the exhaustive search.
  Random rng(99);
  int compared = 0;
  for (int shot = 0; shot < 60; ++shot) {
    PhysicsContext ctx(shot % 3 == 1 ? TableSetup::NineBall() : TableSetup::EightBall(), shot + 1);
    Frame f(ctx, true);
    float a = rng.Value() * 6.2831853f;
    testing::Strike(f, {std::cos(a), 0, std::sin(a)}, 0.3f + rng.Value(), rng.Value() - 0.5f, rng.Value() - 0.5f,
                    shot % 5 == 0);
    // Odd shots start the cue ball beside a long cushion: at z = 8 it is only about 0.1 from
    // touching the face at 8.628.
    if (shot % 2) f.Balls[0].r = {rng.Value() * 30 - 15, 0, (rng.Value() > 0.5f ? 1 : -1) * 8.0f};
    const int n = ctx.setup.ballsCount;
    for (int k = 0; k < 600 && f.is_playing; ++k) {
      // The contact loop runs on a copy, so f itself advances only through GetNextFrame.
      Frame probe = Frame::CopyOf(f);
      float dt = 0.02f;
      // The balls first move through the whole step, and contacts are then located backwards from
      // its end, with t as a negative offset.
      proceed_dt_only(probe, dt, n);
      for (int c = 0; c < 50; ++c) {
        Contact fast = find_first_contact(probe, dt, n);
        Contact all = find_first_contact_all_pairs(probe, dt, n);
        ASSERT_EQ(fast.kind, all.kind) << shot << " frame " << k;
        ASSERT_EQ(fast.i, all.i);
        ASSERT_EQ(fast.k, all.k);
        // The times must match exactly, since a tiny difference would change every later contact
        // of the step.
        ASSERT_EQ(fast.t, all.t);
        ++compared;
        if (fast.kind == Contact::kNone) break;
        proceed_dt_only(probe, fast.t, n);
        // For a ball contact k is the second ball; otherwise it is the row of the cushion table.
        if (fast.kind == Contact::kBalls) ball_ball_interaction(probe.Balls[fast.k], probe.Balls[fast.i]);
        else ball_wall_interaction(probe.Balls[fast.i], *Borders::GetBorder(0, fast.k));
        proceed_dt_only(probe, -fast.t, n);
        // Only the time after the contact is searched next. With t = -0.005 the balls go back
        // 0.005, interact, move forward 0.005, and the next search covers those last 0.005
        // seconds.
        dt = -fast.t;
      }
      f = f.GetNextFrame(ctx);
    }
  }
  // Guards against a pass in which the shots ended early and hardly anything was compared.
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace pool
