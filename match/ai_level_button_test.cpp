/*
 * Drives an AILevelButton in two ways, by presses on its own handle and by names passed straight
 * to ChangeAILevel, and checks the level, the label, the names sent and the lines logged after
 * each. A press runs the whole path: level, label, message. A received name stops at the label,
 * save that the highest one also sets the level.
 */
#include "match/ai_level_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace pool {
namespace {

// The button keeps a reference to level and a pointer to log, so both are declared before it and
// outlive it.
struct LevelButton {
  LevelButton() {
    log.SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    b.send = [this](const std::string& name) { sent.push_back(name); };
    b.Start();
  }
  /// A press on the button's handle, as the pointer gives it.
  void PressHandle() {
    // A press takes two updates at the handle's own position, one down and one released, and
    // together they must send just one name.
    Button0::Host host;
    b.button.Update(host, b.button.position, /*pressed=*/true, /*released=*/false);
    b.button.Update(host, b.button.position, false, /*released=*/true);
  }
  AI_LEVEL level = AI_LEVEL::LOW_LEVEL;
  Log log;
  AILevelButton b{level, &log};
  std::vector<std::string> sent, lines;
};

TEST(AILevelButton, EachPressCyclesTheLevelShowsItAndSendsItsName) {
  LevelButton t;
  struct Step {
    AI_LEVEL level;
    const char* label;
    const char* name;
  } steps[] = {{AI_LEVEL::MEDIUM_LEVEL, "Med", "MEDIUM_LEVEL"},
               {AI_LEVEL::HIGH_LEVEL, "High", "HIGH_LEVEL"},
               {AI_LEVEL::LOW_LEVEL, "Low", "LOW_LEVEL"}};
  for (const Step& s : steps) {
    t.PressHandle();
    EXPECT_EQ(t.level, s.level);
    EXPECT_EQ(t.b.label, s.label);
    ASSERT_FALSE(t.sent.empty());
    EXPECT_EQ(t.sent.back(), s.name);
  }
  EXPECT_EQ(t.sent.size(), 3u) << "one message a press";
}

TEST(AILevelButton, AReceivedNameChangesTheLabelAndOnlyTheHighestAlsoTheLevel) {
  LevelButton t;
  t.b.ChangeAILevel("MEDIUM_LEVEL");
  EXPECT_EQ(t.b.label, "Med");
  EXPECT_EQ(t.level, AI_LEVEL::LOW_LEVEL) << "the label alone";
  t.b.ChangeAILevel("HIGH_LEVEL");
  EXPECT_EQ(t.b.label, "High");
  EXPECT_EQ(t.level, AI_LEVEL::HIGH_LEVEL);
  // The level stays HIGH here, since a received LOW_LEVEL only rewrites the label.
  t.b.ChangeAILevel("LOW_LEVEL");
  EXPECT_EQ(t.b.label, "Low");
  EXPECT_EQ(t.level, AI_LEVEL::HIGH_LEVEL);
  // A name that is no level is logged and dropped.
  t.b.ChangeAILevel("ULTRA");
  EXPECT_EQ(t.b.label, "Low");
  EXPECT_EQ(t.level, AI_LEVEL::HIGH_LEVEL);
  ASSERT_FALSE(t.lines.empty());
  EXPECT_NE(t.lines.back().find("ULTRA"), std::string::npos);
  EXPECT_TRUE(t.sent.empty()) << "a received name is not sent back";
}

}  // namespace
}  // namespace pool
