/*
 * Drives the turn clocks frame by frame with hand-made inputs and checks the returned events
 * together with the clock values left behind. Most tests place a clock just before a limit and
 * step across it, which shows on which side of the limit the exact value falls. Longer loops check
 * that the one-time events stay single over a whole turn or wait.
 */
#include "match/turn_clock.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

// A local turn with the groups shown, so the idle hint is possible; the other flags stay false.
ClockFrame Local(float dt) {
  ClockFrame f;
  f.dt = dt;
  f.localToMove = true;
  f.ballSelected = true;
  return f;
}

TEST(TurnClock, LocalClockWarnsAtTenAndRunsOutOnlyBelowZero) {
  struct Case { const char* what; float before, dt; bool warning, runOut; };
  // These values are exact in binary, so 10.0 and 0.0 are hit precisely. The third case warns as
  // well, because its clock is new and has not warned yet.
  const Case cases[] = {
      {"10.5 to 10.0: the warning", 10.5f, 0.5f, true, false},
      {"10.5 to 10.25: not yet", 10.5f, 0.25f, false, false},
      {"0.5 to 0.0: no run-out at exactly 0", 0.5f, 0.5f, true, false},
      {"0.5 to -0.25: the run-out", 0.5f, 0.75f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TurnClock clock;
    clock.clock_left = c.before;
    const ClockEvents ev = clock.Update(Local(c.dt));
    EXPECT_EQ(ev.warning, c.warning);
    EXPECT_EQ(ev.startBlink, c.warning);
    EXPECT_EQ(ev.runOut, c.runOut);
    EXPECT_EQ(clock.clock_right, kTurnSeconds) << "the waiting side is held at 30";
  }
}

TEST(TurnClock, WarningOncePerTurnAndAStrikeRearmsIt) {
  TurnClock clock;
  int warnings = 0, runOuts = 0;
  // 1510 frames of 0.02 s are 30.2 s; the ten extra ones absorb the rounding of the repeated
  // subtraction.
  for (int i = 0; i < 30 * 50 + 10; ++i) {
    const ClockEvents ev = clock.Update(Local(0.02f));
    warnings += ev.warning;
    runOuts += ev.runOut;
    // The clock is not refilled by the run-out, so going on would count it again.
    if (ev.runOut) break;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(runOuts, 1);
  EXPECT_FALSE(clock.timeWarningPlayed) << "the run-out clears the turn's latches";

  ClockFrame playing;
  playing.shotPlaying = true;
  // Set by hand to show that a shot in play clears it.
  clock.timeWarningPlayed = true;
  EXPECT_TRUE(clock.Update(playing).hideClock0);
  EXPECT_FALSE(clock.timeWarningPlayed);
}

TEST(TurnClock, IdleHintBetween27And25OnceAndNeverAfterAPress) {
  struct Case { const char* what; float before, dt; bool nine, pressed, touched, hint; };
  // The window is open at 25 and closed at 27, so 27.0 gives the hint and 25.0 does not.
  const Case cases[] = {
      {"at 27.0", 27.5f, 0.5f, false, false, false, true},
      {"at 25.0", 25.5f, 0.5f, false, false, false, false},
      {"at 27.5", 28.0f, 0.5f, false, false, false, false},
      {"nine-ball", 27.5f, 0.5f, true, false, false, false},
      {"after a press", 27.5f, 0.5f, false, true, false, false},
      {"the screen was touched", 27.5f, 0.5f, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TurnClock clock;
    clock.clock_left = c.before;
    clock.pressed = c.pressed;
    ClockFrame f = Local(c.dt);
    f.nineBall = c.nine;
    f.userTouchedScreen = c.touched;
    EXPECT_EQ(clock.Update(f).idleHint, c.hint);
    if (c.hint) {
      // The clock goes from 27.0 to 26.9, still inside the window, so it is the latch that holds
      // the hint back.
      EXPECT_FALSE(clock.Update(Local(0.1f)).idleHint) << "at most once per turn";
    }
  }
}

TEST(TurnClock, OneBallRunsNoClock) {
  TurnClock clock;
  ClockFrame f = Local(1.0f);
  f.oneBall = true;
  EXPECT_TRUE(clock.Update(f).hideClock0);
  EXPECT_EQ(clock.clock_left, kTurnSeconds);
}

TEST(TurnClock, OpponentRunOutFreezesTheClocksThenAwardsTheMatchUnlessTheyComeBack) {
  TurnClock clock;
  // One frame of 0.2 s takes the clock to -0.1, and the run-out then pins it to 0.
  clock.clock_right = 0.1f;
  ClockFrame opponent;
  opponent.dt = 0.2f;
  const ClockEvents out = clock.Update(opponent);
  EXPECT_TRUE(out.opponentRunOut);
  EXPECT_EQ(clock.clock_right, 0);
  EXPECT_TRUE(clock.opponentTimeOut);

  bool waiting = false, award = false;
  for (int i = 0; i < 5 * 5; ++i) {  // 5 s in 0.2 s frames
    const ClockEvents ev = clock.Update(opponent);
    waiting |= ev.showWaiting;
    award |= ev.awardMatch;
  }
  EXPECT_TRUE(waiting) << "the waiting text after 1 s";
  EXPECT_FALSE(award) << "not before 6 s";
  EXPECT_EQ(clock.clock_left, kTurnSeconds);
  EXPECT_EQ(clock.clock_right, 0) << "frozen";
  ClockEvents last;
  // The wait goes on from 5 s and passes 6 s within these frames. The loop stops at the award so
  // that `last` keeps that frame's events.
  for (int i = 0; i < 6 && !last.awardMatch; ++i) last = clock.Update(opponent);
  EXPECT_TRUE(last.awardMatch);

  TurnClock back;
  back.clock_right = 0.1f;
  back.Update(opponent);
  back.OpponentComesBack();
  EXPECT_FALSE(back.opponentTimeOut);
  EXPECT_EQ(back.clock_right, kTurnSeconds);
  opponent.hasWinner = false;
  bool awarded = false;
  // 8 s is longer than the 6 s wait, but the returned opponent has a full clock that falls to
  // about 22, so no new wait begins.
  for (int i = 0; i < 40; ++i) awarded |= back.Update(opponent).awardMatch;
  EXPECT_FALSE(awarded);
}

// The allowance falls from 31 to 30 in about 1 s. The label toggles at once, as more than 0.4 s of
// scene time have passed since 0, and then twice more before the 2 s are over.
TEST(TurnClock, ATournamentsAllowanceRunsOnEachSidesTurnWarnsAtThirtyAndBlinksTheLabel) {
  TurnClock clock;
  clock.remainingPlayerTime = clock.remainingOpponentTime = 31;
  ClockFrame f = Local(0.02f);
  f.tournament = true;
  int tournamentWarnings = 0, turnWarnings = 0, blinks = 0;
  bool shown = clock.playerTimeShown;
  for (int i = 0; i < 100; ++i) {  // 2 s of the player's turn
    f.now = 0.02f * static_cast<float>(i + 1);
    const ClockEvents ev = clock.Update(f);
    tournamentWarnings += ev.tournamentWarning;
    turnWarnings += ev.warning;
    if (clock.playerTimeShown != shown) ++blinks, shown = clock.playerTimeShown;
  }
  EXPECT_NEAR(clock.remainingPlayerTime, 29, 1e-3);
  EXPECT_FLOAT_EQ(clock.remainingOpponentTime, 31) << "the waiting side's allowance stands";
  EXPECT_EQ(tournamentWarnings, 1) << "once, at 30 s left";
  EXPECT_EQ(turnWarnings, 0);
  EXPECT_EQ(blinks, 3) << "from 30 s left the label toggles each time more than 0.4 s have passed";
  // Once the tournament's warning has sounded the turn's own stays quiet.
  clock.clock_left = 10.01f;
  // The clock drops to 9.99, where a turn outside a tournament would warn.
  EXPECT_FALSE(clock.Update(f).warning);
  // The opponent's turn: its allowance runs, the latch clears.
  ClockFrame other = f;
  other.localToMove = false;
  clock.Update(other);
  EXPECT_FLOAT_EQ(clock.remainingOpponentTime, 31 - 0.02f);
  EXPECT_FALSE(clock.tournamentwarningPlayed);
  // The player's allowance gone: the warning stops and the label stays shown.
  clock.remainingPlayerTime = 0.01f;
  // Hidden first, so the check below proves that the spent allowance brings the label back.
  clock.playerTimeShown = false;
  const ClockEvents out = clock.Update(f);
  EXPECT_TRUE(out.stopTournamentWarning);
  EXPECT_TRUE(clock.playerTimeShown);
  // Outside a tournament no allowance moves.
  TurnClock plain;
  // The tournament flag is left false, so the same local frame must leave the allowance alone.
  plain.remainingPlayerTime = 31;
  plain.Update(Local(0.02f));
  EXPECT_FLOAT_EQ(plain.remainingPlayerTime, 31);
}

}  // namespace
}  // namespace pool
