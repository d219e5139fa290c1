#pragma once
// The two 30-second turn clocks: the clock of the side to move counts down while
// the other is held at 30, with the 10-second warning, the idle hint on the
// player's balls, and what a run-out of either clock asks for. Plain logic; the
// cue controller runs it every frame and acts on the events it returns.

namespace pool {

/// Seconds of a turn.
constexpr float kTurnSeconds = 30.0f;
/// Seconds left at which the warning sounds and the clock starts to blink.
constexpr float kTurnWarningSeconds = 10.0f;
/// The idle hint shows once while the clock is in (25, 27].
constexpr float kIdleHintFrom = 27.0f;
constexpr float kIdleHintTo = 25.0f;
/// After the opponent's run-out: the waiting text after 1 s, the win 5 s later.
constexpr float kOpponentWaitText = 1.0f;
constexpr float kOpponentWaitWin = 6.0f;
/// Half period of the blinking clock picture.
constexpr float kBlinkHalfPeriod = 0.3f;
/// A tournament's whole-match allowance: its warning from 30 s left, and the
/// player's label blinking every 0.4 s of scene time from then.
constexpr float kTournamentWarningSeconds = 30.0f;
constexpr float kTournamentBlinkSeconds = 0.4f;

/// What the frame's state is for the clocks.
struct ClockFrame {
  float dt = 0;                   ///< frame time, seconds
  bool shotPlaying = false;       ///< a shot is being played back
  bool oneBall = false;           ///< the one-ball game runs no clock
  bool localToMove = false;       ///< Player.IsPlayer
  bool ballSelected = false;      ///< the groups are shown (the idle hint needs them)
  bool nineBall = false;          ///< no idle hint in nine-ball
  bool userTouchedScreen = false; ///< the player touched the screen this turn
  bool hasWinner = false;         ///< Player.win is not 0
  /// Two people share the device and the second is to move: its clock is the
  /// right one, and it runs out as the local one does.
  bool secondLocal = false;
  /// A tournament match: each side's allowance runs down on its own turns.
  bool tournament = false;
  /// Scene time, seconds (the allowance label's blink).
  float now = 0;
};

/// What the cue controller must do after a frame of the clocks.
struct ClockEvents {
  bool warning = false;          ///< play the clock-warning sound
  bool startBlink = false;       ///< start blinking the player's clock picture
  bool idleHint = false;         ///< light the player's balls
  bool runOut = false;           ///< the local clock ran out: the turn ends as a time-out foul
  bool opponentRunOut = false;   ///< the opponent's clock ran out: the clocks stop
  bool showWaiting = false;      ///< show the waiting-for-opponent text
  bool hideWaiting = false;      ///< hide it again
  bool awardMatch = false;       ///< the opponent did not come back: the local player wins
  bool hideClock0 = false;       ///< the player's clock picture is hidden this frame
  bool tournamentWarning = false;      ///< play the tournament clock-warning sound
  bool stopTournamentWarning = false;  ///< stop it
};

class TurnClock {
 public:
  float clock_left = kTurnSeconds;   ///< the local player's clock
  float clock_right = kTurnSeconds;  ///< the opponent's clock
  bool timeWarningPlayed = false;
  bool opponentTimeOut = false;
  bool pressed = false;  ///< the player touched the aim area after the groups were shown
  bool shown = false;    ///< the idle hint was shown this turn
  /// A tournament's allowances left, seconds, counted down here (the HUD holds them between frames).
  float remainingPlayerTime = 0, remainingOpponentTime = 0;
  bool tournamentwarningPlayed = false;
  /// The player's allowance label is shown (it blinks in the last 30 s).
  bool playerTimeShown = true;
  /// Scene time of the label's last blink.
  float tournamentTime = 0;

  /// One frame (UpdateTopUI).
  ClockEvents Update(const ClockFrame& f);
  /// The opponent's strike or shot end arrived (OpponentComesBack).
  void OpponentComesBack();
  /// The opponent's clock ran out: the clocks stop and the wait for it begins.
  void OpponentTimeOuts();
  /// One frame of that wait: 1 s to the waiting text, 5 s more to the match
  /// won unless the opponent came back (or there is a result already).
  void WaitSomeSeconds(const ClockFrame& f, ClockEvents& ev);
  /// Both clocks back to 30 (at the strike, the turn end, the opponent's shot end).
  void ResetClocks();
  /// Seconds since the opponent's clock ran out.
  float opponentWait() const { return opponentWait_; }

 private:
  void ClearTurnLatches();
  /// The local side's allowance runs on its turn.
  void RunPlayerAllowance(const ClockFrame& f, ClockEvents& ev);
  float opponentWait_ = 0;
};

}  // namespace pool
