/*
 * Checks the option parser against a table of argument lists, and the summary line against one
 * hand-built outcome. Each row has its own log whose sink counts warnings, so it checks both the
 * resulting options and the number of complaints.
 */
#include "app/practice_start.h"

#include <gtest/gtest.h>

#include "core/log.h"

namespace pool {
namespace {

TEST(PracticeStart, OptionsChooseGameAndLevel) {
  struct Case { std::vector<std::string> args; bool practice, nine; AI_LEVEL level; int warnings; };
  // In the last two rows "7" and "expert" are consumed and warned about once each, while a closing
  // --level has no value and gives one warning.
  const Case cases[] = {
      {{}, false, false, AI_LEVEL::LOW_LEVEL, 0},
      {{"--practice"}, true, false, AI_LEVEL::LOW_LEVEL, 0},
      {{"--practice", "9", "--level", "high"}, true, true, AI_LEVEL::HIGH_LEVEL, 0},
      {{"--level", "medium", "--practice", "8"}, true, false, AI_LEVEL::MEDIUM_LEVEL, 0},
      {{"--practice", "--level", "medium"}, true, false, AI_LEVEL::MEDIUM_LEVEL, 0},
      {{"--practice", "7", "--level", "expert"}, true, false, AI_LEVEL::LOW_LEVEL, 2},
      {{"--practice", "--level"}, true, false, AI_LEVEL::LOW_LEVEL, 1},
  };
  for (const Case& c : cases) {
    Log log;
    int warnings = 0;
    // The comparison adds 1 for a warning and 0 for any other level.
    log.SetSink([&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
    const PracticeStart s = ParsePracticeStart(c.args, &log);
    EXPECT_EQ(s.practice, c.practice);
    EXPECT_EQ(s.nineBall, c.nine);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(PracticeStart, SummaryOfAMatch) {
  PracticeOutcome out;
  out.win = -1;
  out.racks = 2;
  out.shots.resize(3);
  out.shots[1].byComputer = true;
  EXPECT_EQ(PracticeSummary(out), "practice: lost after 3 shots (1 by the computer), 2 racks");
}

}  // namespace
}  // namespace pool
