#pragma once
// What the shot executor asks of the match screen beyond what the rules show:
// whose turn the screen shows, whether a pocket call is still open, the turn's
// shot window (boosts and clock pictures), the hints a turn end clears, and
// the match end. The match scene's HUD implements it, so cue control never
// needs the concrete screen.

#include <string>

#include "rules/rules_view.h"

namespace pool {

class ShotHud : public RulesView {
 public:
  /// More than one pocket marker still lit: the shot must wait for the call.
  virtual bool PocketPromptWaiting() const { return false; }
  /// The match has a result (Player.win not 0).
  virtual void GameEnd() {}
  /// The in-match canvases fade out (the match is over).
  virtual void OnCanvasHide() {}
  /// The local side's turn begins: its shot window opens, its clock shows.
  virtual void EnableBoosts() {}
  /// The shot window closes: both clock pictures hide.
  virtual void DisableBoosts() {}
  /// The opponent's turn: its clock picture shows.
  virtual void ShowOpponentClock() {}
  /// A turn end's housekeeping: the turn's hints are hidden.
  virtual void HideTurnHints() {}
  /// A centre message for this device only (no result yet, the local side to shoot).
  virtual void ShowPopupMessageLocal(const std::string& /*text*/) {}
  /// The per-shot reset: with a result both clock pictures hide; once the
  /// groups show, the eight-ball marker of a side whose list is empty shows.
  virtual void ShotReset(bool /*decided*/) {}

  bool isMyTurn = true;
  bool hitbyplayer = false;
  bool userTouchedScreen = false;
  /// The match's first shot is pending (the room manager's isFirstShot; a
  /// local match keeps it here): centre messages give way to the break
  /// announcement until the break's turn end.
  bool isFirstShot = true;
};

}  // namespace pool
