#include "match/ai_level_button.h"

#include "core/log.h"

namespace pool {

void AILevelButton::Start() {
  button.ballindex = -2;  // neither the cue ball's handle nor the spin ball's
  button.inGameBall = true;
  button.OnButtonDown.push_back([this](Button0&) { Press(); });
}

void AILevelButton::Press() {
  level_ = NextLevel(level_);
  const std::string name(LevelName(level_));
  ChangeAILevel(name);
  if (send) send(name);
}

void AILevelButton::ChangeAILevel(const std::string& strLevel) {
  const std::string_view text = LevelLabel(strLevel);
  if (text.empty()) {
    if (log_) log_->Warning("ChangeAILevel: no level named \"" + strLevel + "\", dropped");
    return;
  }
  label = std::string(text);
  // Only the highest level is taken over from a name; the lower two change the
  // label alone (what a receiving device does with them is left open).
  if (strLevel == "HIGH_LEVEL") level_ = AI_LEVEL::HIGH_LEVEL;
}

}  // namespace pool
