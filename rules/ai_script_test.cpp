/*
 * Drives AIScript step by step against a fake cue controller and checks the strike that comes out:
 * its timing, direction, force, spin and pocket call. The fake holds the table and the clock, so
 * the script's placement changes the frame that its later choices see. Step counts are compared
 * with the script's countdown, which makes these tests sensitive to any change in the length of a
 * phase.
 */
#include "rules/ai_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/constants.h"

namespace pool {
namespace {

using namespace Maths;

// Parks all 16 balls far off at x = 100, then brings in the cue ball and ball 2 at the same z, 14
// apart along x with nothing between them.
Frame StraightShot() {
  Frame f(16);
  for (int i = 0; i < 16; ++i)
    f.Balls[static_cast<size_t>(i)] =
        Ball(i, Constant::BALL_M, Constant::BALL_I, Constant::BALL_D, Vec3(100, 0, 100 + 2.0f * i), {}, {}, {});
  f.Balls[0].r = {-10, 0, 4};
  f.Balls[0].in_game = true;
  f.Balls[2].r = {4, 0, 4};  // in front of corner 2... and well clear of the rest
  f.Balls[2].in_game = true;
  return f;
}

/// A cue controller that records what the script does.
class FakeHost : public AIScriptHost {
 public:
  Frame frame = StraightShot();
  bool move = false;
  bool breakByAi = false;
  double now = 0;
  int strikes = 0;
  int pocketCalls = 0, pocketCalled = -1, longLines = 0;
  Vec3 dir;
  float force = -1, X = 0, Y = 0, maxPull = 0;
  std::vector<Vec3> slide;

  Frame GenerateCurrentFrame() override { return frame; }
  AIShotInput ShotInput() const override { return {}; }
  bool moveAvailable() const override { return move; }
  void SetMoveAvailable(bool on) override { move = on; }
  Vec3 CueBallViewPosition() const override { return frame.Balls[0].r; }
  void PlaceCueBallView(const Vec3& pos) override {
    // Moving the ball in the frame itself lets the next GenerateCurrentFrame and
    // CueBallViewPosition report the placed position.
    frame.Balls[0].r = pos;
    slide.push_back(pos);
  }
  void SetAIPocket(int hole) override {
    ++pocketCalls;
    pocketCalled = hole;
  }
  void OnAILongLine() override { ++longLines; }
  // Keeps the largest pull because the script sets the pull back to zero right after the strike.
  void SetCuePull(float d, float) override { maxPull = std::max(maxPull, d); }
  void OnShotCue(const Frame&, const Vec3& d, float f, float x, float y) override {
    ++strikes;
    dir = d;
    force = f;
    X = x;
    Y = y;
  }
  double Now() const override { return now; }
  bool BreakByAi() const override { return breakByAi; }
};

/// Steps until the strike; the number of steps.
int RunToStrike(AIScript& script, FakeHost& host, int limit = 2000) {
  for (int step = 1; step <= limit; ++step) {
    // The slide is timed by host.Now(), so the clock has to advance with the steps or the cue ball
    // would never arrive.
    host.now += 0.02;
    script.AIUPdate(host);
    if (host.strikes > 0) return step;
  }
  return -1;
}

TEST(AIScript, PracticeTurnSwingsOntoTheLineCallsAndStrikesAfter292Steps) {
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    AIPlayer ai(seed);
    ai.settings = {AI_LEVEL::HIGH_LEVEL, false};
    AIScript script(ai);
    FakeHost host;
    // The first step sets the count to 290 and uses it, 290 more bring it to 0, and the next one
    // strikes at -1: 1 + 290 + 1. Without ai_human there is no extra wander or hesitation.
    EXPECT_EQ(RunToStrike(script, host), 292);
    EXPECT_EQ(host.pocketCalls, 1);
    EXPECT_EQ(host.pocketCalled, script.strike_dir.hole);
    EXPECT_LT(vec_abs(host.dir - script.shoot_dir), 1e-5f) << "the cue ends on the chosen line";
    EXPECT_NEAR(host.maxPull, script.ai_force, 1e-3f) << "40 pull-back steps add up to the force";
    EXPECT_GE(script.ai_force, 4);
    EXPECT_LE(script.ai_force, 8);
    // The controller's full pull-back is 4.5: a pull of 4 to 8 strikes at 0.89 to 1.
    EXPECT_NEAR(host.force, std::min(script.ai_force / 4.5f, 1.0f), 1e-3f);
    EXPECT_GE(host.force, 0.88f);
    EXPECT_EQ(host.X, 0) << "spin is top or back only";
    EXPECT_LE(std::fabs(host.Y), 1.0001f);
    EXPECT_FALSE(script.aiPlayerShooting);
    EXPECT_EQ(script.cueDisplacement, 0);
  }
}

TEST(AIScript, SpinByLevel) {
  struct Case { AI_LEVEL level; int minSpins, maxSpins; };
  const Case cases[] = {{AI_LEVEL::LOW_LEVEL, 0, 0}, {AI_LEVEL::MEDIUM_LEVEL, 5, 40}, {AI_LEVEL::HIGH_LEVEL, 55, 85}};
  for (const Case& c : cases) {
    int spins = 0;
    for (uint64_t seed = 1; seed <= 100; ++seed) {
      AIPlayer ai(seed);
      ai.settings = {c.level, false};
      AIScript script(ai);
      FakeHost host;
      RunToStrike(script, host);
      if (host.Y != 0) {
        ++spins;
        // The smallest spin size is 0.5, and the margin covers rounding over the 20 additions.
        EXPECT_GE(std::fabs(host.Y), 0.5f - 1e-4f);
      }
    }
    EXPECT_GE(spins, c.minSpins);
    EXPECT_LE(spins, c.maxSpins);
  }
}

TEST(AIScript, StandInBreakPullsBackHarder) {
  AIPlayer ai(4);
  AIScript script(ai);
  FakeHost host;
  host.breakByAi = true;
  RunToStrike(script, host);
  EXPECT_GE(script.ai_force, 14);
  EXPECT_LE(script.ai_force, 18);
  // Even the weakest break pull, 14 against 4.5, is a ratio of about 3.1 and is clamped to 1.
  EXPECT_FLOAT_EQ(host.force, 1.0f);
}

TEST(AIScript, HumanLikeComputerSlidesTheCueBallInHandThenShootsThePlacementsLine) {
  AIPlayer ai(9);
  ai.settings = {AI_LEVEL::MEDIUM_LEVEL, true};
  AIScript script(ai);
  FakeHost host;
  host.move = true;
  const Vec3 start = host.frame.Balls[0].r;
  const int steps = RunToStrike(script, host);
  ASSERT_GT(steps, 0);
  ASSERT_FALSE(host.slide.empty());
  // The reference player has another seed than the script's, so this also expects the placement
  // not to depend on the random draws.
  const AIPlayer::StrikeBall expected = AIPlayer(1).ai_get_white_move_pos(StraightShot(), {});
  EXPECT_LT(vec_abs(host.slide.back() - expected.w_pos), 1e-4f);
  // 6 units a second: the slide takes distance / 6 seconds of 0.02 s steps.
  const float seconds = vec_abs(expected.w_pos - start) / 6;
  // The first slide step falls at time zero and the last may overshoot the end, hence the margin
  // of two steps.
  EXPECT_NEAR(static_cast<float>(host.slide.size()), seconds / 0.02f, 2.0f);
  EXPECT_FALSE(host.move) << "the placement uses up ball in hand";
  EXPECT_LT(vec_abs(host.dir - expected.rhit), 1e-5f);
  // 100 wander steps, the slide, then the stroke with a hesitation of 15 to 19 steps.
  const int slideSteps = static_cast<int>(host.slide.size());
  // The last slide step is also the first of the stroke's 292, which leaves 291 to add. A stroke
  // after a placement gets no random extra wander.
  EXPECT_GE(steps, 100 + slideSteps + 291 + 15);
  EXPECT_LE(steps, 100 + slideSteps + 292 + 19);
}

TEST(AIScript, NoPlacementFoundGivesUpBallInHandAndShootsNormally) {
  AIPlayer ai(2);
  ai.settings = {AI_LEVEL::LOW_LEVEL, true};
  AIScript script(ai);
  FakeHost host;
  host.frame.Balls[2].in_game = false;  // nothing to place for
  host.move = true;
  const int steps = RunToStrike(script, host);
  EXPECT_FALSE(host.move);
  EXPECT_TRUE(host.slide.empty());
  // One step goes on giving up the placement, then the stroke needs its 292. The upper bound adds
  // up to 100 steps of wander and 19 of hesitation.
  EXPECT_GE(steps, 292 + 1);
  EXPECT_LE(steps, 1 + 292 + 100 + 19);
}

TEST(AIScript, FirstShotWaitsThreeSeconds) {
  AIPlayer ai(1);
  AIScript script(ai);
  FakeHost host;
  int steps = 0;
  while (host.strikes == 0 && steps < 2000) {
    script.FixedStep(host, true, true, 0.02f);
    ++steps;
  }
  // 3 s at 0.02 s is 150 steps, and the last of them already runs the script, so exact arithmetic
  // gives 441. The margin of one also covers rounding in the countdown.
  EXPECT_NEAR(steps, 150 + 292, 1);
  script.ResetAI();
  EXPECT_FALSE(script.aiPlayerShooting);
  EXPECT_EQ(script.aiShootingAmount, 0);
}

}  // namespace
}  // namespace pool
