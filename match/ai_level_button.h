#pragma once
// The development button that cycles the computer's level in the match scene
// (AILevelButton): a press on its handle moves LOW -> MEDIUM -> HIGH -> LOW
// and shows the new level on its label; the other device gets the level's
// name as the room message "ChangeAILevel" (online only, through `send`).

#include <functional>
#include <string>

#include "rules/ai_levels.h"
#include "shot/button0.h"

namespace pool {

class Log;

class AILevelButton {
 public:
  /// `level` is the level the computer of this match plays at; it outlives the button.
  explicit AILevelButton(AI_LEVEL& level, Log* log = nullptr) : level_(level), log_(log) {}
  AILevelButton(const AILevelButton&) = delete;
  AILevelButton& operator=(const AILevelButton&) = delete;

  /// The button's press handle (a ball-sized one; not the cue ball's).
  Button0 button;
  /// The 3-D text of the scene object "AILevel": "High", "Med" or "Low".
  std::string label;
  /// Sends "ChangeAILevel" with the level's name to the other device; empty offline.
  std::function<void(const std::string& strLevel)> send;

  /// When the object starts: the press handler joins the button's press event.
  void Start();
  /// A press: the level cycles; its name goes to ChangeAILevel here and to the other device.
  void Press();
  /// Shows a level's name on the label; "HIGH_LEVEL" also sets the level. A
  /// name that is none of the three (from the other device) is logged and dropped.
  void ChangeAILevel(const std::string& strLevel);

 private:
  AI_LEVEL& level_;
  Log* log_;
};

}  // namespace pool
