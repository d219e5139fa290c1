// The computer's turn through the real match scene on the engine clock: its
// script strikes through the cue controller, the executor plays the shot, and
// the turn end judges it by the rules.

#include <gtest/gtest.h>

#include "match/match_table.h"

namespace pool {
namespace {

constexpr float kDt = 0.02f;

TEST(ComputerScene, TheComputersBreakIsStruckPlayedAndJudged) {
  Engine engine;
  ShotSettings settings;
  settings.computerOpponent = true;
  settings.computer = {AI_LEVEL::MEDIUM_LEVEL, false};
  RegisterMatchScene(engine, settings);
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(kDt);
  ShotInstances& shot = engine.Context<ShotInstances>();
  ASSERT_NE(shot.cueController, nullptr);
  CueController& cue = *shot.cueController;
  CueShotChecker& checker = *shot.cueShotChecker;
  Player& player = engine.Context<Player>();
  EXPECT_FALSE(cue.LocalToMove() && player.IsAI());

  // The player gives the break to the computer.
  player.player_type = PLAYER_TYPE::AI;
  EXPECT_FALSE(cue.LocalToMove()) << "the computer's turn is not the local side's";
  int steps = 0;
  while (cue.strikeCount == 0 && steps < 1000) {
    engine.Step(kDt);
    ++steps;
  }
  ASSERT_EQ(cue.strikeCount, 1);
  // The computer's first break waits 3 s, then 292 script steps.
  EXPECT_NEAR(steps, 150 + 292, 3);
  while ((checker.is_playing || checker.turnEndCount == 0) && steps < 6000) {
    engine.Step(kDt);
    ++steps;
  }
  EXPECT_EQ(checker.turnEndCount, 1);
  EXPECT_EQ(player.win, 0) << "a break never ends the match";
  EXPECT_FALSE(cue.is_firstshoot);
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(ComputerScene, AnIdlePlayerRunsOutAfterThirtySecondsAndTheComputerHasBallInHand) {
  Engine engine;
  ShotSettings settings;
  settings.computerOpponent = true;
  RegisterMatchScene(engine, settings);
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(kDt);
  CueController& cue = *engine.Context<ShotInstances>().cueController;
  CueShotChecker& checker = *engine.Context<ShotInstances>().cueShotChecker;
  Player& player = engine.Context<Player>();
  int steps = 0;
  while (checker.turnEndCount == 0 && steps < 2000) {
    engine.Step(kDt);
    ++steps;
  }
  EXPECT_NEAR(steps, 30 * 50, 3) << "the clock runs out just below 0";
  EXPECT_EQ(checker.turnEndCount, 1);
  EXPECT_EQ(cue.strikeCount, 0) << "no stroke";
  EXPECT_TRUE(player.IsAI()) << "the turn passed";
  EXPECT_EQ(player.foul, PLAYER_FOUL::FOUL_ON_FIRST) << "a run-out before the break";
  EXPECT_FALSE(player.isTimeOut);
  EXPECT_EQ(cue.clock_left, 30);
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

// The computer's break through the match scene at every level: the pull-back
// of 4 to 8 against the controller's full pull-back of 4.5 strikes at nearly
// full force, so the rack opens.
TEST(ComputerScene, TheComputersBreakOpensTheRackAtEveryLevel) {
  for (AI_LEVEL level : {AI_LEVEL::LOW_LEVEL, AI_LEVEL::MEDIUM_LEVEL, AI_LEVEL::HIGH_LEVEL}) {
    for (bool nine : {false, true}) {
      SCOPED_TRACE(std::string(LevelName(level)) + (nine ? " nine-ball" : " eight-ball"));
      Engine engine;
      ShotSettings settings;
      settings.computerOpponent = true;
      settings.computer = {level, false};
      if (nine) settings.setup = TableSetup::NineBall();
      RegisterMatchScene(engine, settings);
      ASSERT_TRUE(engine.LoadScene("Game0"));
      engine.Step(kDt);
      CueController& cue = *engine.Context<ShotInstances>().cueController;
      CueShotChecker& checker = *engine.Context<ShotInstances>().cueShotChecker;
      const Frame rack = cue.CurrentFrame;
      engine.Context<Player>().player_type = PLAYER_TYPE::AI;
      float force = 0;
      cue.OnShotCue.insert(cue.OnShotCue.begin(), [&](Frame*, Vec3, float f, float, float) { force = f; });
      for (int steps = 0; checker.turnEndCount == 0 && steps < 8000; ++steps) engine.Step(kDt);
      ASSERT_EQ(checker.turnEndCount, 1);
      EXPECT_GE(force, 0.88f);
      int moved = 0;
      for (size_t i = 1; i < rack.Balls.size(); ++i) {
        const Ball& now = cue.CurrentFrame.Balls[i];
        const Vec3 d = now.r - rack.Balls[i].r;
        if (!now.in_game || d.x * d.x + d.z * d.z > 0.525f * 0.525f) ++moved;
      }
      EXPECT_GE(moved, nine ? 5 : 8) << "balls moved half a diameter or more from the rack, or pocketed";
    }
  }
}

}  // namespace
}  // namespace pool
