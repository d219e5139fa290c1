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
