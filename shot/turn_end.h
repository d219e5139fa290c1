#pragma once
// The turn end on the device that shot: the rules run on the last frame, the
// verdict is acted on (match end, ball in hand, re-rack), the turn is handed
// over with its banner, and the per-shot state is reset. The watching device of
// an online match only waits for the shooter's verdict here.

#include <optional>
#include <string>

#include "match/player.h"
#include "physics/frame.h"

namespace pool {

/// The verdict as it crosses to the other device.
struct Verdict {
  std::string frameText;
  bool turn_change = false;
  std::string str_balltype = "BALL_ANY";
  int win_or_lose = 0;
  int foul = 0;
  int state = 0;
};

/// What the turn end acts on in the match scene. Every hook does nothing by default.
class TurnEndHost {
 public:
  virtual ~TurnEndHost() = default;
  // Housekeeping.
  virtual void HideHints() {}
  virtual void ResetSpin() {}
  // The table.
  virtual void ResetCueDisplacement() {}
  virtual void CenterWhiteBall(bool /*kitchen*/) {}
  virtual void ShowHand() {}
  virtual void SetMoveAvailable(bool /*on*/) {}
  virtual void SetFirstShoot(bool /*on*/) {}
  /// Racks again; the new rack's frame.
  virtual Frame SetInitialPosition() = 0;
  virtual void GetMyNextLegalBallToShoot() {}
  virtual void DisableEffectForBall() {}
  // The match screen.
  virtual void GameEnd() {}
  virtual void EnableBoosts(bool /*on*/) {}
  virtual void SetMyTurn(bool /*mine*/) {}
  virtual void ShowPopupMessage(const std::string& /*text*/) {}
  virtual void ShowOpponentClock() {}
  virtual void HideClockPictures() {}
  virtual void ShowEightBallMarkers() {}
  virtual bool ballSelected() const { return false; }
  // One-ball game: the second pass of the turn end.
  virtual void EnablePlayMode() {}
  // Online.
  virtual void SendVerdict(const Verdict& /*verdict*/) {}
  virtual void EndPlaying(const Verdict& /*verdict*/) {}
  /// Per-shot reset of the cue: stroke off, clocks back to 30 s, sync latches.
  virtual void ResetAfterShot() {}
  /// The break was the computer's first shot against the computer fallback.
  virtual bool BreakByComputerFallback() const { return false; }
};

/// Banner latches and the received verdict of one match.
class TurnEnd {
 public:
  /// Turn banners already shown for the current turn.
  bool isTurnShown = false;
  bool isTurnShownOpponent = false;
  /// The verdict of the current shot has arrived (watching device).
  bool playend_received = false;
  std::optional<Verdict> received;
  /// How many turn ends ran (for the tutorial and the tests).
  int passes = 0;

  /// The turn end for the shown last frame. `is_playing` is the executor's flag,
  /// cleared here; `mOneBallTutorial` tells whether the one-ball second pass is scheduled.
  void onPlayingEnded(Frame& currentFrame, Player& player, const TurnContext& turn, TurnEndHost& host,
                      bool& is_playing, bool mOneBallTutorial);
};

}  // namespace pool
