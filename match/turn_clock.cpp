/*
 * Each frame takes the first branch that applies: the wait for a timed-out opponent, a shot in
 * play, the one-ball game, the local turn, the opponent's turn. Clocks are counted down in place
 * and the caller gets events to act on, with latches keeping the one-time events from repeating.
 * In this class only OpponentComesBack ends the wait.
 */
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
  // Comparing the time before and after the frame fires the event once, on the crossing frame:
  // going from 0.9 to 1.1 shows the text.
  if (before < kOpponentWaitText && opponentWait_ >= kOpponentWaitText) ev.showWaiting = true;
  if (before < kOpponentWaitWin && opponentWait_ >= kOpponentWaitWin) {
    ev.hideWaiting = true;
    ev.awardMatch = !f.hasWinner;
  }
}

void TurnClock::RunPlayerAllowance(const ClockFrame& f, ClockEvents& ev) {
  remainingPlayerTime -= f.dt;
  if (remainingPlayerTime <= kTournamentWarningSeconds) {
    if (!tournamentwarningPlayed) {
      ev.tournamentWarning = true;
      tournamentwarningPlayed = true;
    }
    if (f.now - tournamentTime > kTournamentBlinkSeconds) {
      playerTimeShown = !playerTimeShown;
      tournamentTime = f.now;
    }
  }
  // Follows the blink so that the label ends up shown whatever the toggle just did.
  if (remainingPlayerTime <= 0) {
    ev.stopTournamentWarning = true;
    playerTimeShown = true;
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
    if (f.tournament) {
      ev.stopTournamentWarning = true;
      playerTimeShown = true;
    }
    ClearTurnLatches();
    ev.hideClock0 = true;
    return ev;
  }
  if (f.oneBall) {
    ev.hideClock0 = true;
    return ev;
  }
  if (f.localToMove) {
    // A reference, so the countdown below changes the mover's own clock; the other is refilled
    // every frame.
    float& running = f.secondLocal ? clock_right : clock_left;
    (f.secondLocal ? clock_left : clock_right) = kTurnSeconds;
    running -= f.dt;
    if (f.tournament) RunPlayerAllowance(f, ev);
    if (f.ballSelected && !f.nineBall && running > kIdleHintTo && running <= kIdleHintFrom && !shown && !pressed) {
      ev.idleHint = !f.userTouchedScreen;
      shown = true;
    }
    // The tournament's own warning, once sounded, keeps the turn's quiet.
    if (running <= kTurnWarningSeconds && !timeWarningPlayed && !(f.tournament && tournamentwarningPlayed)) {
      ev.warning = true;
      ev.startBlink = true;
      timeWarningPlayed = true;
    }
    // The clock stays below zero here, so runOut is raised again next frame unless the caller ends
    // the turn or calls ResetClocks.
    if (running < 0) {
      ev.runOut = true;
      ClearTurnLatches();
      if (f.tournament) {
        ev.stopTournamentWarning = true;
        playerTimeShown = true;
        tournamentwarningPlayed = false;
      }
    }
    return ev;
  }
  // Rearms the allowance warning for the next local turn.
  tournamentwarningPlayed = false;
  clock_left = kTurnSeconds;
  clock_right -= f.dt;
  if (f.tournament) remainingOpponentTime -= f.dt;
  if (clock_right <= kTurnWarningSeconds && !timeWarningPlayed) {
    ev.warning = true;
    timeWarningPlayed = true;
  }
  if (clock_right < 0) {
    // Held at 0 while the wait runs; from the next frame Update goes no further than the wait
    // branch.
    clock_right = 0;
    ev.opponentRunOut = true;
    OpponentTimeOuts();
    timeWarningPlayed = false;
  }
  return ev;
}

}  // namespace pool
