#pragma once
// What the rules ask of the match screen, the cue controller, the tutorial and
// the tournament state after a shot. The match scene implements it; every
// operation does nothing by default, so a view overrides only what it shows.

#include <string>

namespace pool {

class RulesView {
 public:
  virtual ~RulesView() = default;

  // --- Match screen messages --------------------------------------------------

  /// Centre message of a verdict.
  virtual void ShowPopupMessage(const std::string& /*text*/) {}
  /// Bottom message bar: shown here while the local player or the computer
  /// shoots, and sent to the other device online unless `isLocalMessage`.
  virtual void ShowPopupMessageBottom(const std::string& /*text*/, bool /*isLocalMessage*/, bool /*isShouldHide*/) {}
  /// Bottom message bar, this device only.
  virtual void ShowPopupMessageBottom0(const std::string& /*text*/, bool /*isShouldHide*/) {}
  /// Bottom message bar, the other device only.
  virtual void SendBottomMessageRPC(const std::string& /*text*/, bool /*isShouldHide*/) {}

  // --- Pocket calling and groups ----------------------------------------------

  /// Pocket markers: all lit for choosing when `flag`, else only marker `id`.
  virtual void ShowBlink(bool /*flag*/, int /*id*/) {}
  /// The pocket called for the coming shot; -1 none.
  virtual int pocketId() const { return pocketId_; }
  virtual void SetPocketId(int id) { pocketId_ = id; }
  /// Announces the groups (reads the cue controller's isFullBall).
  virtual void SetFullBall() {}
  /// The local player's group is solids (the cue controller's isFullBall).
  virtual void SetIsFullBall(bool /*isFullBall*/) {}

  // --- Cue controller ---------------------------------------------------------

  /// Lowest-numbered object ball on the table before the shot.
  virtual int lowest_ball() const { return 1; }
  /// The break is over: clears the cue controller's is_firstshoot.
  virtual void ClearFirstShoot() {}
  /// Highlights the next lowest ball (9-ball).
  virtual void EnableHighlighter() {}
  /// Puts the 9 back on its spot.
  virtual void CenterNinethBall() {}
  /// The turn passed: dims the avatar frame of the side not to shoot.
  virtual void UpdateTopMask() {}
  /// Shows this cue on the table's cue model.
  virtual void SetCueTexture(int /*cue_id*/) {}
  /// Loads the ball effects of this cue (outside online play).
  virtual void SendBallEffectCue(int /*cue_id*/) {}

  // --- One-ball tutorial -------------------------------------------------------

  /// The tutorial's foul screen; clears its shot flag.
  virtual void ShowOneBallFoul() {}
  /// The object ball dropped: the tutorial's shot is done.
  virtual void OneBallPotted() {}

  // --- Pocketed-ball report ----------------------------------------------------

  /// Marks a pocketed ball on the match screen.
  virtual void SetBallOut(int /*number*/) {}
  /// Tournament state: the game is against another human in a 2-player room.
  virtual bool IsMatch() const { return false; }
  /// Tournament state: the local player's and the opponent's bracket slots.
  virtual int pos() const { return -1; }
  virtual int opponentPos() const { return -1; }
  /// Tournament state: pocketed balls of each side in this match (-1 at the start).
  virtual int& ballNum() { return ballNum_; }
  virtual int& opponentBallNum() { return opponentBallNum_; }
  /// Sends the tournament ball request (position, new count, ball number).
  virtual void SetTournamentBall(int /*pos*/, int /*count*/, int /*ball*/) {}

 private:
  int pocketId_ = -1;
  int ballNum_ = -1;
  int opponentBallNum_ = -1;
};

}  // namespace pool
