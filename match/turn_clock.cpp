#include "match/turn_clock.h"

namespace pool {

void TurnClock::ClearTurnLatches() {
  timeWarningPlayed = false;
  pressed = false;
  shown = false;
}

void TurnClock::ResetClocks() {
  clock_left = kTurnSeconds;
  clock_right = kTurnSeconds;
}

void TurnClock::OpponentComesBack() {
  clock_right = kTurnSeconds;
  opponentTimeOut = false;
  opponentWait_ = 0;
}

void TurnClock::OpponentTimeOuts() {
  opponentTimeOut = true;
  opponentWait_ = 0;
}

void TurnClock::WaitSomeSeconds(const ClockFrame& f, ClockEvents& ev) {
  const float before = opponentWait_;
  opponentWait_ += f.dt;
  if (before < kOpponentWaitText && opponentWait_ >= kOpponentWaitText) ev.showWaiting = true;
  if (before < kOpponentWaitWin && opponentWait_ >= kOpponentWaitWin) {
    ev.hideWaiting = true;
    ev.awardMatch = !f.hasWinner;
  }
}

ClockEvents TurnClock::Update(const ClockFrame& f) {
  ClockEvents ev;
  if (opponentTimeOut) {
    // The clocks stay frozen; the wait for the opponent runs on its own.
    WaitSomeSeconds(f, ev);
    return ev;
  }
  if (f.shotPlaying) {
    ClearTurnLatches();
    ev.hideClock0 = true;
    return ev;
  }
  if (f.oneBall) {
    ev.hideClock0 = true;
    return ev;
  }
  if (f.localToMove) {
    float& running = f.secondLocal ? clock_right : clock_left;
    (f.secondLocal ? clock_left : clock_right) = kTurnSeconds;
    running -= f.dt;
    if (f.ballSelected && !f.nineBall && running > kIdleHintTo && running <= kIdleHintFrom && !shown && !pressed) {
      ev.idleHint = !f.userTouchedScreen;
      shown = true;
    }
    if (running <= kTurnWarningSeconds && !timeWarningPlayed) {
      ev.warning = true;
      ev.startBlink = true;
      timeWarningPlayed = true;
    }
    if (running < 0) {
      ev.runOut = true;
      ClearTurnLatches();
    }
    return ev;
  }
  clock_left = kTurnSeconds;
  clock_right -= f.dt;
  if (clock_right <= kTurnWarningSeconds && !timeWarningPlayed) {
    ev.warning = true;
    timeWarningPlayed = true;
  }
  if (clock_right < 0) {
    clock_right = 0;
    ev.opponentRunOut = true;
    OpponentTimeOuts();
    timeWarningPlayed = false;
  }
  return ev;
}

}  // namespace pool
