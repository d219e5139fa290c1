/*
 * Maps button ids and tier numbers to computer levels, and levels to text. The lookups keep no
 * state and return an empty optional for numbers they don't know, which leaves the caller's level
 * as it was. PracticeButtonClicked builds on this to turn one press into a full choice.
 */
#include "rules/ai_levels.h"

namespace pool {

std::optional<AI_LEVEL> LevelForPracticeButton(int id) {
  switch (id) {
    case 0: return AI_LEVEL::LOW_LEVEL;
    case 1: return AI_LEVEL::MEDIUM_LEVEL;
    case 2: return AI_LEVEL::HIGH_LEVEL;
    default: return std::nullopt;
  }
}

namespace {

// The two callers differ only in where HIGH ends: tier 12 gives nothing with highest 9, but HIGH
// with highest 18.
std::optional<AI_LEVEL> ByTier(int bet_index, int highest) {
  if (bet_index >= 0 && bet_index <= 2) return AI_LEVEL::LOW_LEVEL;
  if (bet_index >= 3 && bet_index <= 6) return AI_LEVEL::MEDIUM_LEVEL;
  if (bet_index >= 7 && bet_index <= highest) return AI_LEVEL::HIGH_LEVEL;
  return std::nullopt;
}

}  // namespace

std::optional<AI_LEVEL> LevelForTier(int bet_index) { return ByTier(bet_index, 9); }

std::optional<AI_LEVEL> LevelForRandomMatchButton(int bet_index) { return ByTier(bet_index, 18); }

AI_LEVEL NextLevel(AI_LEVEL level) {
  switch (level) {
    case AI_LEVEL::LOW_LEVEL: return AI_LEVEL::MEDIUM_LEVEL;
    case AI_LEVEL::MEDIUM_LEVEL: return AI_LEVEL::HIGH_LEVEL;
    case AI_LEVEL::HIGH_LEVEL: return AI_LEVEL::LOW_LEVEL;
  }
  // Reached only by a value outside the enumerators, for instance one cast from an int.
  return AI_LEVEL::LOW_LEVEL;
}

std::string_view LevelName(AI_LEVEL level) {
  switch (level) {
    case AI_LEVEL::HIGH_LEVEL: return "HIGH_LEVEL";
    case AI_LEVEL::MEDIUM_LEVEL: return "MEDIUM_LEVEL";
    case AI_LEVEL::LOW_LEVEL: return "LOW_LEVEL";
  }
  return "LOW_LEVEL";
}

std::string_view LevelLabel(std::string_view levelName) {
  if (levelName == "HIGH_LEVEL") return "High";
  if (levelName == "MEDIUM_LEVEL") return "Med";
  if (levelName == "LOW_LEVEL") return "Low";
  return {};
}

// Works on a copy of the current settings, so the caller must store the result for it to take
// effect. Id 7 with screen type 3 keeps the level, clears ai_human and leaves the scene empty.
PracticeChoice PracticeButtonClicked(int id, AISettings current, int screenType) {
  PracticeChoice choice;
  choice.settings = current;
  choice.settings.ai_human = false;
  if (auto level = LevelForPracticeButton(id)) choice.settings.ai_level = *level;
  choice.showGuideLines = true;
  if (screenType == 1)
    choice.scene = "Game";
  else if (screenType == 0)
    choice.scene = "Game0";
  return choice;
}

}  // namespace pool
