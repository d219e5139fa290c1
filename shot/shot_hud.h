#pragma once
// What the shot executor asks of the match screen beyond what the rules show:
// whose turn the screen shows, whether a pocket call is still open, and the
// match end. The match scene's HUD implements it, so cue control never needs
// the concrete screen.

#include "rules/rules_view.h"

namespace pool {

class ShotHud : public RulesView {
 public:
  /// More than one pocket marker still lit: the shot must wait for the call.
  virtual bool PocketPromptWaiting() const { return false; }
  /// The match has a result (Player.win not 0).
  virtual void GameEnd() {}

  bool isMyTurn = true;
  bool hitbyplayer = false;
};

}  // namespace pool
