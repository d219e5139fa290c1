/*
 * Runs the rematch agreement between two devices, or with the computer standing in for one. A
 * press on the button sends a request and starts a countdown; once both sides have asked, each
 * sends a check and restarts its table when the answer comes back. haveACall and calledOpponent
 * hold how far the agreement has got, and named timers end a stage that gets no reply. Practice
 * skips the exchange and restarts at once.
 */
#include "match/play_again_manager.h"

#include "match/popup_ui.h"
#include "rules/player.h"

namespace pool {

namespace {
// Timer names. Stages with different names run side by side and can be stopped one by one;
// starting a rack stops them together.
constexpr const char* kAskClock = "clock";
constexpr const char* kAnswerWait = "answer";
constexpr const char* kAcceptWindow = "accept";
constexpr const char* kComputer = "computer";
}  // namespace

bool PlayAgainManager::Online() const { return s_.player != nullptr && s_.player->IsNet(); }

bool PlayAgainManager::CanAfford() const { return s_.popup == nullptr || s_.popup->enoughCoinToRematch; }

void PlayAgainManager::OpponentLeft() {
  OpponentLeftTheGameText = true;
  PlayAgainButton = false;
}

// The button both asks and accepts: with haveACall set, the other side has already asked, so the
// press goes straight to Restart.
void PlayAgainManager::OnPlayAgainBtn() {
  if (s_.clearBallLists) s_.clearBallLists();
  timers_.Stop(kAcceptWindow);
  if (s_.practice) {
    GameCheckedAndCanStart();
    if (s_.layout4x3 && s_.setBoostsReset) s_.setBoostsReset();
    return;
  }
  if (s_.popup) s_.popup->SetIdleExitCoroutineState(false, false);
  BackToMainMenuButton = false;
  if (s_.clickSound) s_.clickSound();
  if (!CanAfford()) return;
  if (haveACall) {
    if (s_.setCanPauseOnFinish) s_.setCanPauseOnFinish(true);
    s_.room.Send(match_views::kPlayAgainManager, "OnPlayAgain", {}, /*held=*/false);
    Restart();
    return;
  }
  PlayAgainButton = false;
  waitTextShown = true;
  // Both flags are set so that a call arriving from the opponent later finds calledOpponent and
  // restarts without another press.
  haveACall = calledOpponent = true;
  if (Online()) s_.room.Send(match_views::kPlayAgainManager, "OnPlayAgain", {}, /*held=*/false);
  AskClock(kAskSeconds);
  if (Online()) return;
  // The computer fallback answers for itself.
  const int draw = s_.random ? s_.random(1, 2) : 1;
  if (draw == 2) {
    const int delay = s_.random ? s_.random(3, 5) : 3;
    timers_.After(kComputer, delay, [this] { GameCheckedAndCanStart(); });
  } else {
    OpponentLeft();
  }
}

// Reschedules itself once a second with one less. The zero is padded by hand: 10 gives " 00:10", 9
// gives " 00:09". At 0 the opponent counts as gone, the buttons are hidden a second later, and the
// scene is left a second after that.
void PlayAgainManager::AskClock(int left) {
  const std::string wait = s_.localize ? s_.localize("Wait") : "Wait";
  WaitText = wait + (left >= 10 ? " 00:" : " 00:0") + std::to_string(left);
  if (left > 0) {
    timers_.After(kAskClock, 1, [this, left] { AskClock(left - 1); });
    return;
  }
  OpponentLeft();
  timers_.After(kAskClock, 1, [this] {
    waitTextShown = false;
    hideOpponentButtons();
    BackToMainMenuButton = true;
    haveACall = calledOpponent = false;
    exitedGameScene = true;
    timers_.After(kAskClock, 1, [this] {
      if (s_.CScene) s_.CScene("MainLobby");
    });
  });
}

// Online, the table is not restarted here: the other side must first answer the check within
// kCheckSeconds, otherwise the attempt is given up.
void PlayAgainManager::Restart() {
  if (!Online()) {
    GameCheckedAndCanStart();
    return;
  }
  PlayAgainButton = LetsPlay = false;
  waitAnimation = true;
  s_.room.Send(match_views::kPlayAgainManager, "CallToCheck", {}, /*held=*/false);
  timers_.Stop(kAnswerWait);
  timers_.After(kAnswerWait, kCheckSeconds, [this] {
    BackToMainMenuButton = true;
    haveACall = calledOpponent = false;
    PlayAgainButton = LetsPlay = false;
    OpponentLeftTheGameText = true;
    waitAnimation = false;
  });
}

void PlayAgainManager::CallFromOpponent() {
  if (!CanAfford()) return;
  DisableObjects = false;
  haveACall = true;
  // haveACall is already set, so a request that arrives during a pause is kept and the next press
  // accepts it.
  if (s_.paused && s_.paused()) return;
  if (calledOpponent) {
    Restart();
    return;
  }
  LetsPlay = true;
  timers_.Stop(kAcceptWindow);
  timers_.After(kAcceptWindow, kAnswerSeconds, [this] {
    PlayAgainButton = LetsPlay = false;
    haveACall = calledOpponent = false;
    if (s_.popup) s_.popup->SetIdleExitCoroutineState(false, true);
  });
}

void PlayAgainManager::CallFromAi() {
  if (haveACall) return;
  const int draw = s_.random ? s_.random(1, 2) : 1;
  if (draw == 1) timers_.After(kComputer, 1, [this] { CallFromOpponent(); });
  else timers_.After(kComputer, 2, [this] { OpponentLeft(); });
}

void PlayAgainManager::hideOpponentButtons() {
  s_.room.Send(match_views::kPlayAgainManager, "HideRematchAndAccept", {}, /*held=*/false, /*flush=*/true);
}

void PlayAgainManager::OnPlayerLeft() { OpponentLeft(); }

void PlayAgainManager::GameCheckedAndCanStart() {
  if (s_.popup) s_.popup->SetIdleExitCoroutineState(false, false);
  haveACall = calledOpponent = false;
  waitAnimation = false;
  // Must stop the countdown too, or it would run on and leave the scene in the middle of the new
  // rack.
  timers_.StopAll();
  if (s_.restartTable) s_.restartTable();
  if (s_.setCanPauseOnFinish) s_.setCanPauseOnFinish(true);
  waitTextShown = false;
  DisableObjects = true;
  PlayAgainButton = LetsPlay = false;
  ++rematches;
}

// Returns false for names it does not handle. A known name counts as handled even when its
// arguments are wrong or the answer is dropped.
bool PlayAgainManager::OnCall(const room::RemoteCall& call) {
  const bool known = call.name == "OnPlayAgain" || call.name == "CallToCheck" || call.name == "AnswerToCheck" ||
                     call.name == "HideRematchAndAccept";
  if (!known) return false;
  if (!CallHasArgs(call, 0, s_.log)) return true;
  if (call.name == "OnPlayAgain") {
    CallFromOpponent();
    if (s_.popup) s_.popup->SetIdleExitCoroutineState(false, false);
  } else if (call.name == "CallToCheck") {
    s_.room.Send(match_views::kPlayAgainManager, "AnswerToCheck", {}, /*held=*/false);
  } else if (call.name == "AnswerToCheck") {
    // Only an answer to this side's own check restarts the table: a late or
    // unasked one would restart a rematch this side has given up on.
    if (!timers_.Running(kAnswerWait)) {
      if (s_.log) s_.log->Warning("rematch: an answer no check asked for was dropped");
      return true;
    }
    timers_.Stop(kAnswerWait);
    // After the countdown has decided to leave, an answer no longer restarts the table.
    if (!exitedGameScene) GameCheckedAndCanStart();
  } else {
    PlayAgainButton = LetsPlay = false;
    haveACall = calledOpponent = false;
  }
  return true;
}

}  // namespace pool
