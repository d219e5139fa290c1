/*
 * Checks the level rules mostly through tables of cases. One test chains a practice press with a
 * later tier lookup, the way a caller carries AISettings from one to the next, and the last walks
 * the level cycle through its names and labels.
 */
#include "rules/ai_levels.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(AILevels, TierNumbersMapToLevels) {
  struct Case { int tier; std::optional<AI_LEVEL> tutorialEnd, randomButton; };
  // Rows sit on both sides of each band edge: 2 and 3, 6 and 7, 18 and 19. Tiers 12 and 18 are
  // where the two lookups disagree.
  const Case cases[] = {
      {-1, std::nullopt, std::nullopt},
      {0, AI_LEVEL::LOW_LEVEL, AI_LEVEL::LOW_LEVEL},
      {2, AI_LEVEL::LOW_LEVEL, AI_LEVEL::LOW_LEVEL},
      {3, AI_LEVEL::MEDIUM_LEVEL, AI_LEVEL::MEDIUM_LEVEL},
      {6, AI_LEVEL::MEDIUM_LEVEL, AI_LEVEL::MEDIUM_LEVEL},
      {7, AI_LEVEL::HIGH_LEVEL, AI_LEVEL::HIGH_LEVEL},
      {9, AI_LEVEL::HIGH_LEVEL, AI_LEVEL::HIGH_LEVEL},
      {12, std::nullopt, AI_LEVEL::HIGH_LEVEL},
      {18, std::nullopt, AI_LEVEL::HIGH_LEVEL},
      {19, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // Adds the tier to a failure message, since the loop shares the same lines for all rows.
    SCOPED_TRACE(c.tier);
    EXPECT_EQ(LevelForTier(c.tier), c.tutorialEnd);
    EXPECT_EQ(LevelForRandomMatchButton(c.tier), c.randomButton);
  }
}

TEST(AILevels, PracticePickerSetsLevelGuidesAndScene) {
  struct Case { int id; AI_LEVEL level; int screenType; const char* scene; };
  const Case cases[] = {
      {0, AI_LEVEL::LOW_LEVEL, 1, "Game"},
      {1, AI_LEVEL::MEDIUM_LEVEL, 0, "Game0"},
      {2, AI_LEVEL::HIGH_LEVEL, 1, "Game"},
      {7, AI_LEVEL::MEDIUM_LEVEL, 3, ""},  // unknown id keeps the level; unknown screen loads nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Starting from MEDIUM with ai_human on makes two effects visible: the flag is cleared, and id
    // 7 keeps MEDIUM instead of falling back to the LOW default.
    const PracticeChoice choice = PracticeButtonClicked(c.id, {AI_LEVEL::MEDIUM_LEVEL, true}, c.screenType);
    EXPECT_EQ(choice.settings.ai_level, c.level);
    EXPECT_FALSE(choice.settings.ai_human) << "practice never plays like a person";
    EXPECT_TRUE(choice.showGuideLines);
    EXPECT_EQ(choice.scene, c.scene);
  }
}

TEST(AILevels, PracticeMediumThenTutorialEndOnTierEightPlaysHighAndHumanLike) {
  AISettings s = PracticeButtonClicked(1, {}, 1).settings;
  EXPECT_EQ(s.ai_level, AI_LEVEL::MEDIUM_LEVEL);
  // Tier 8 lies in the 7 to 9 band, so it replaces the MEDIUM left by practice. The human-like
  // flag is set by hand, as LevelForTier returns a level and nothing else.
  if (auto level = LevelForTier(8)) s.ai_level = *level;
  s.ai_human = true;
  EXPECT_EQ(s.ai_level, AI_LEVEL::HIGH_LEVEL);
}

TEST(AILevels, DevelopmentButtonCyclesAndLabels) {
  AI_LEVEL level = AISettings{}.ai_level;
  EXPECT_EQ(level, AI_LEVEL::LOW_LEVEL) << "start-up level";
  const char* names[] = {"MEDIUM_LEVEL", "HIGH_LEVEL", "LOW_LEVEL"};
  const char* labels[] = {"Med", "High", "Low"};
  // Three steps from LOW close the cycle, so the last entry is LOW again.
  for (int i = 0; i < 3; ++i) {
    level = NextLevel(level);
    EXPECT_EQ(LevelName(level), names[i]);
    EXPECT_EQ(LevelLabel(LevelName(level)), labels[i]);
  }
  EXPECT_EQ(LevelLabel("SOMETHING"), "");
}

}  // namespace
}  // namespace pool
