/*
 * Turns connection and pause events into a frozen table, a panel and a wait that ends in a resume,
 * a win or a loss. An event sets the state, the reaction to it freezes the table, and a timer step
 * that re-arms itself each second counts until the wait is over. The pause handler tells the other
 * device by remote call, and the receiving side runs the countdown. The watchdog reads the pause
 * state and starts nothing new while it shows a pause. Results leave through optional scene
 * callbacks.
 */
#include "match/connection_watchdog.h"

#include "rules/player.h"

namespace pool {

namespace {
// Each wait has its own key, so stopping one leaves the others running.
constexpr const char* kReconnect = "reconnect";
constexpr const char* kOpponent = "opponent";
constexpr const char* kCountdown = "countdown";
}  // namespace

// ---------------------------------------------------------------------------
// The watchdog

bool ConnectionCheckManager::ComputerMatch() const {
  // Without a player this is false, and the match is treated as one that cannot resume.
  return s_.player != nullptr &&
         (s_.player->player_type == PLAYER_TYPE::STANDALONE || s_.player->player_type == PLAYER_TYPE::AI);
}

bool ConnectionCheckManager::CheckRoomConnected() {
  roomConnected = s_.roomConnected && s_.roomConnected();
  return roomConnected;
}

// The waiting flag keeps a lasting outage from being handled again on every frame of the wait. An
// unset callback counts as disconnected.
void ConnectionCheckManager::LateUpdate() {
  if (!waitingTOReconnect && !(s_.roomConnected && s_.roomConnected())) {
    state = connectionState::disconnected;
    ReactToState(true);
  }
}

// The heartbeat failure is noted even during a wait, because ReconnectStep will not resume until
// it is cleared.
void ConnectionCheckManager::handleRoomDisconnected(bool isFromDBServer) {
  if (isFromDBServer) isDBServer = true;
  if (waitingTOReconnect) return;
  state = connectionState::disconnected;
  ReactToState(true);
}

// A repeated event must stop here: reacting again would zero the count and push the win back.
void ConnectionCheckManager::handlePlayerDisconnected() {
  if (state == connectionState::opponentDisconnected) return;
  state = connectionState::opponentDisconnected;
  ReactToState(false);
}

void ConnectionCheckManager::handleMeLost() {
  if (state == connectionState::meLost) return;
  state = connectionState::meLost;
  ReactToState(true);
}

// In an online match this changes just the state; the pending OpponentStep sees it within a second
// and resumes.
void ConnectionCheckManager::handlePlayerConnected() {
  state = connectionState::connected;
  ReactToState(false);
}

// Success only clears the flag; the next ReconnectStep does the resuming.
void ConnectionCheckManager::OnHeartbeat(bool reachable) {
  if (reachable) isDBServer = false;
  else handleRoomDisconnected(true);
}

void ConnectionCheckManager::ReactToState(bool) {
  if (s_.practice || GameState == gameState::Finished) return;
  if (pause_ != nullptr && pause_->State == pauseState::paused) return;
  switch (state) {
    case connectionState::connected:
      if (ComputerMatch()) Resume();
      break;
    case connectionState::disconnected:
    case connectionState::meLost:
      if (waitingTOReconnect) break;  // one wait at a time
      Freeze();
      waitToConnectPopUp = true;
      stateListState(tryingToConnect, true);
      stateListState(connectionNotAvailable, false);
      waitingTOReconnect = true;
      timers_.After(kReconnect, 1, [this] { ReconnectStep(); });
      break;
    case connectionState::opponentDisconnected:
      waitOpponentToBackPopUp = true;
      Freeze();
      timers_.Stop(kOpponent);
      timers_.After(kOpponent, 1, [this] { OpponentStep(); });
      break;
  }
}

void ConnectionCheckManager::Resume() {
  tryingToConnect = connectionNotAvailable = false;
  waitToConnectPopUp = waitOpponentToBackPopUp = waitToOppConnectPopUp = false;
  timers_.Stop(kReconnect);
  timers_.Stop(kOpponent);
  cController = true;
}

// Both waits count in the same spentTime.
void ConnectionCheckManager::Freeze() {
  spentTime = 0;
  cController = false;
}

void ConnectionCheckManager::ReconnectStep() {
  // Only a match against the computer resumes, and only with the game server answering again.
  if (!s_.tournament && CheckRoomConnected() && ComputerMatch() && !isDBServer) {
    state = connectionState::connected;
    // Cleared so that LateUpdate can notice the next loss.
    waitingTOReconnect = false;
    ReactToState(true);
    return;
  }
  ++spentTime;
  // With a limit of 10 the tenth step still passes (10 > 10 is false), so the loss falls on the
  // eleventh.
  if (spentTime > timeOutTime) {
    if (s_.setMeLost) s_.setMeLost();
    tryingToConnect = false;
    connectionNotAvailable = true;
    return;  // waitingTOReconnect stays: the not-available panel is the end
  }
  timers_.After(kReconnect, 1, [this] { ReconnectStep(); });
}

void ConnectionCheckManager::OpponentStep() {
  if (state == connectionState::connected) {
    Resume();
    return;
  }
  ++spentTime;
  // Reached on the tenth step, one earlier than the reconnect wait.
  if (spentTime >= timeOutTime) {
    Resume();
    if (s_.youWin) s_.youWin();
    return;
  }
  timers_.After(kOpponent, 1, [this] { OpponentStep(); });
}

// ---------------------------------------------------------------------------
// The pause handler

void PauseManager::OnApplicationPause(bool pause) {
  const gameState phase = s_.matchPhase ? s_.matchPhase() : gameState::Started;
  // Returns before anything is sent, on going to the background as well as on coming back.
  if (phase == gameState::Finished && !canPauseOnFinish) {
    if (s_.hideOpponentButtons) s_.hideOpponentButtons();
    return;
  }
  if (pause) {
    isInteruptedState = wasPaused = true;
    s_.roomView.Send(match_views::kPauseManager, "OpponentPaused", {}, /*held=*/false, /*flush=*/true);
    State = pauseState::paused;
    pauseTime = s_.now ? s_.now() : 0;
    cController = false;
    return;
  }
  // A return without a recorded pause has nothing to undo and sends nothing.
  if (!wasPaused) return;
  s_.roomView.Send(match_views::kPauseManager, "OpponentReconnect", {}, /*held=*/false, /*flush=*/true);
  isInteruptedState = false;
  State = pauseState::runing;
  wasPaused = false;
  cController = true;
}

void PauseManager::ExitingGame() {
  PausePopupContainer = false;
  cController = true;
}

void PauseManager::OpponentPaused() {
  if (s_.matchPhase && s_.matchPhase() == gameState::Finished) return;
  if (s_.stopClockWarning) s_.stopClockWarning();
  State = pauseState::paused;
  cController = false;
  PausePopupContainer = true;
  isInteruptedState = true;
  // Drops a countdown already running, so a repeated message starts again from 30 with a single
  // chain.
  timers_.Stop(kCountdown);
  Countdown(kCountdownFrom);
}

// Shows i now and i - 1 a second later. From 30, zero appears after 30 s and the win comes at 31
// s.
void PauseManager::Countdown(int i) {
  if (i < 0) {
    State = pauseState::gameEnded;
    PausePopupContainer = false;
    cController = true;
    if (s_.youWin) s_.youWin();
    return;
  }
  waitClock = "00 : " + std::string(i <= 9 ? "0" : "") + std::to_string(i);
  timers_.After(kCountdown, 1, [this, i] { Countdown(i - 1); });
}

void PauseManager::OpponentReconnect() {
  // An ended game stays ended when the opponent returns too late.
  if (State != pauseState::gameEnded) State = pauseState::runing;
  timers_.Stop(kCountdown);
  PausePopupContainer = false;
  cController = true;
  isInteruptedState = false;
}

bool PauseManager::OnCall(const room::RemoteCall& call) {
  void (PauseManager::*receiver)() = nullptr;
  if (call.name == "OpponentPaused") receiver = &PauseManager::OpponentPaused;
  else if (call.name == "OpponentReconnect") receiver = &PauseManager::OpponentReconnect;
  if (receiver == nullptr) return false;
  // A known name with the wrong arguments runs nothing but still counts as handled.
  if (CallHasArgs(call, 0, s_.log)) (this->*receiver)();
  return true;
}

}  // namespace pool
