/*
 * Keeps the match screen's texts and pocket markers as plain state: a popup replaces the last text
 * at its place and joins one ordered, tagged list, while ball queries and the break flag go
 * through to the cue controller.
 */
#include "shot/match_hud.h"

#include "shot/cue_controller.h"

namespace pool {

void MatchHud::ShowPopupMessage(const std::string& text) {
  centreMessage = text;
  messages.push_back("centre|" + text);
}

void MatchHud::ShowPopupMessageBottom(const std::string& text, bool, bool) {
  bottomMessage = text;
  messages.push_back("bottom|" + text);
}

void MatchHud::ShowPopupMessageBottom0(const std::string& text, bool) {
  bottomMessage = text;
  messages.push_back("bottom|" + text);
}

void MatchHud::ShowBlink(bool flag, int id) {
  // Every marker lit asks for a call; otherwise only the called one stays lit.
  litPocketMarkers = flag ? 6 : (id >= 0 ? 1 : 0);
}

int MatchHud::lowest_ball() const { return cue_.lowest_ball; }

void MatchHud::ClearFirstShoot() { cue_.is_firstshoot = false; }

void MatchHud::EnableHighlighter() {
  const int id = cue_.LowestBallInPlay();
  // A negative id, or one past the controllers, highlights nothing.
  if (id >= 0 && static_cast<size_t>(id) < cue_.BallControllers.size())
    cue_.BallControllers[static_cast<size_t>(id)].highlightEffectNineBall = true;
}

void MatchHud::CenterNinethBall() { cue_.CenterNinethBall(); }

}  // namespace pool
