// Whole practice matches against the computer, every shot simulated and judged.

#include "match/practice_match.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

struct MatchCase { const char* what; bool nineBall; AI_LEVEL level; uint64_t seed; int tier; };

// Both games meet the three computer levels. The tiers differ too, as they decide which
// pocket-calling rules apply.
const MatchCase kMatches[] = {
    {"8-ball against the low level", false, AI_LEVEL::LOW_LEVEL, 11, 1},
    {"8-ball against the medium level", false, AI_LEVEL::MEDIUM_LEVEL, 12, 3},
    {"8-ball against the high level", false, AI_LEVEL::HIGH_LEVEL, 13, 5},
    {"9-ball against the low level", true, AI_LEVEL::LOW_LEVEL, 21, 1},
    {"9-ball against the medium level", true, AI_LEVEL::MEDIUM_LEVEL, 22, 2},
    {"9-ball against the high level", true, AI_LEVEL::HIGH_LEVEL, 23, 1},
};

// Plays each case twice on separate PracticeMatch objects, because a used object keeps its table
// and verdict.
TEST(PracticeMatch, EveryGameAndLevelReachesAResultAndReplaysFromItsSeed) {
  for (const MatchCase& c : kMatches) {
    SCOPED_TRACE(c.what);
    PracticeMatchConfig config;
    config.nineBall = c.nineBall;
    config.level = c.level;
    config.seed = c.seed;
    config.tier = c.tier;
    const PracticeOutcome first = PracticeMatch(config).Play();
    EXPECT_FALSE(first.stalled);
    EXPECT_TRUE(first.win == 1 || first.win == -1);
    // Fatal, unlike the checks around it, because front() below needs at least one shot.
    ASSERT_FALSE(first.shots.empty());
    int computerShots = 0;
    for (const PracticeShot& s : first.shots) {
      computerShots += s.byComputer;
      // No idle turns are configured, so a time-out would mean that a script failed to strike
      // within its clock.
      EXPECT_FALSE(s.timeOut);
      EXPECT_GT(s.scriptSteps, 0);
    }
    EXPECT_FALSE(first.shots.front().byComputer) << "the player breaks";

    const PracticeOutcome again = PracticeMatch(config).Play();
    EXPECT_EQ(again.win, first.win);
    EXPECT_EQ(again.shots.size(), first.shots.size());
    // The final frame's text catches a drift in ball positions that an equal winner and shot count
    // would hide.
    EXPECT_EQ(again.finalFrame, first.finalFrame) << "the same seed plays the same match";
    std::printf("%s: %s after %zu shots (%d by the computer), %d racks\n", c.what,
                first.win > 0 ? "won" : "lost", first.shots.size(), computerShots, first.racks);
  }
}

TEST(PracticeMatch, AnIdleTurnRunsOutAsAFoulAndTheComputerPlaysOn) {
  PracticeMatchConfig config;
  config.seed = 5;
  config.idleLocalTurns = 1;
  const PracticeOutcome out = PracticeMatch(config).Play();
  // Two shots are required before shots[1] is read below.
  ASSERT_GE(out.shots.size(), 2u);
  const PracticeShot& idle = out.shots.front();
  EXPECT_TRUE(idle.timeOut);
  EXPECT_FALSE(idle.byComputer);
  EXPECT_EQ(idle.foul, static_cast<int>(PLAYER_FOUL::FOUL_ON_FIRST)) << "a run-out before the break";
  // That is 1500 steps. The tolerance leaves room for rounding in the summed time and for the
  // run-out step, which is not counted.
  EXPECT_NEAR(idle.scriptSteps, 30 * 50, 2) << "30 s of 0.02 s steps";
  EXPECT_TRUE(out.shots[1].byComputer);
  EXPECT_FALSE(out.stalled);
}

}  // namespace
}  // namespace pool
