#pragma once
// Strength and style of the computer opponent, and who sets them: the practice
// picker, the stake tier of a match the computer stands in for, and the
// development button that cycles the level.

#include <optional>
#include <string_view>

namespace pool {

/// Strength of the computer. Start-up value LOW_LEVEL.
enum class AI_LEVEL { HIGH_LEVEL = 0, MEDIUM_LEVEL = 1, LOW_LEVEL = 2 };

/// Level and style the next match against the computer is played with.
struct AISettings {
  AI_LEVEL ai_level = AI_LEVEL::LOW_LEVEL;
  /// Plays like a person: moves the cue ball in hand and hesitates.
  bool ai_human = false;
};

/// Practice picker button id 0, 1, 2 -> LOW, MEDIUM, HIGH; any other id: none (level unchanged).
std::optional<AI_LEVEL> LevelForPracticeButton(int id);
/// Tier number 0-2 LOW, 3-6 MEDIUM, 7-9 HIGH; other numbers: none (level unchanged).
std::optional<AI_LEVEL> LevelForTier(int bet_index);
/// The lobby's random-match button: as LevelForTier but HIGH reaches tier number 18.
std::optional<AI_LEVEL> LevelForRandomMatchButton(int bet_index);
/// The development button's cycle: LOW -> MEDIUM -> HIGH -> LOW.
AI_LEVEL NextLevel(AI_LEVEL level);
/// "HIGH_LEVEL", "MEDIUM_LEVEL" or "LOW_LEVEL".
std::string_view LevelName(AI_LEVEL level);
/// The button's label for a level name: "High", "Med", "Low"; empty for anything else.
std::string_view LevelLabel(std::string_view levelName);

/// What the practice picker decides for a button press.
struct PracticeChoice {
  AISettings settings;
  /// Aim guides on for the match.
  bool showGuideLines = true;
  /// Scene to load: "Game" for screen type 1, "Game0" for 0; empty loads nothing.
  std::string_view scene;
};

/// The practice picker's press: practice against a computer that does not play
/// like a person, guides on, the level by button (others leave `current`).
PracticeChoice PracticeButtonClicked(int id, AISettings current, int screenType);

}  // namespace pool
