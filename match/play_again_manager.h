#pragma once
// The rematch agreement of the result popup (PlayAgainManager): the asking
// side's 10-s clock, the asked side's 10-s answer window and the 4-s liveness
// check before both restart the table, over four argument-less messages to the
// other device; against the computer fallback it plays the other side itself.
// Plain state on its own timed steps; the match scene advances it.

#include <functional>
#include <string>

#include "core/log.h"
#include "engine/room/room_values.h"
#include "match/match_room_link.h"
#include "match/match_timers.h"

namespace pool {

class Player;
class PopupUI;

/// What the rematch reaches around it.
struct PlayAgainScene {
  Player* player = nullptr;
  PopupUI* popup = nullptr;
  Log* log = nullptr;
  MatchRoomLink room;
  /// Practice (PlayAsGuest): the rematch starts at once.
  bool practice = false;
  /// The 4:3 layout: a practice rematch refreshes the boost buttons.
  bool layout4x3 = false;
  /// A random integer in [lo, hi].
  std::function<int(int lo, int hi)> random;
  std::function<void()> clickSound;
  /// The localisation term's text ("Wait").
  std::function<std::string(const std::string&)> localize;
  /// The local app is paused (PauseManager.State is paused).
  std::function<bool()> paused;
  std::function<void(bool)> setCanPauseOnFinish;
  /// Before a rematch request: the HUD's ball lists and group names emptied, no ball selected.
  std::function<void()> clearBallLists;
  /// CueController.SetBoostsReset.
  std::function<void()> setBoostsReset;
  /// Everything the rematch start does outside this component: the start
  /// sequence again, the cue's shot window, both clocks at 30 s, the boosts
  /// by who is to move, the coin-rain counters.
  std::function<void()> restartTable;
  /// Opens a scene ("MainLobby"): the scene changer (CScene).
  std::function<void(const std::string&)> CScene;
};

class PlayAgainManager {
 public:
  /// Seconds of the asking side's clock, the asked side's window, the liveness check.
  static constexpr int kAskSeconds = 10;
  static constexpr double kAnswerSeconds = 10;
  static constexpr double kCheckSeconds = 4;

  explicit PlayAgainManager(PlayAgainScene& scene) : s_(scene) {}

  /// The play-again and the accept button.
  void OnPlayAgainBtn();
  /// The computer fallback's own request, or not.
  void CallFromAi();
  /// The other player's rematch buttons go (the clock ran out, or this app paused on the result screen).
  void hideOpponentButtons();
  /// The other player left the room.
  void OnPlayerLeft();
  void ResetCall() { haveACall = calledOpponent = false; }
  /// A call for this component's view: true when it was one of its messages.
  bool OnCall(const room::RemoteCall& call);
  void Update(double dt) { timers_.Update(dt); }

  bool haveACall = false, calledOpponent = false, exitedGameScene = false;
  bool PlayAgainButton = true, LetsPlay = false;
  std::string WaitText;
  bool waitTextShown = false;
  bool waitAnimation = false;
  bool OpponentLeftTheGameText = false;
  bool BackToMainMenuButton = true;
  bool DisableObjects = true;
  /// Rematches started from this result screen.
  int rematches = 0;

 private:
  bool Online() const;
  bool CanAfford() const;
  void CallFromOpponent();
  void Restart();
  void GameCheckedAndCanStart();
  void AskClock(int left);
  void OpponentLeft();
  PlayAgainScene& s_;
  MatchTimers timers_;
};

}  // namespace pool
