#pragma once
// The sequencer of the game scene from its opening to the first shot, and
// again at the match end and at a rematch (SearchOponentAnimation): the search
// for an opponent timed by a spinner angle (700 degrees a second of frame
// time), the computer fallback or the real-players-only restart, the entry-fee
// wait, the 100-frame pause with the versus popup, who breaks, the avatars'
// flight to the top bar and back, the game-end popup and the coin rain.
// Plain state stepped once a frame.

#include <functional>
#include <string>

#include "core/log.h"
#include "core/math.h"

namespace pool {

class CueController;
class GlobalInfo;
class MatchHud;
class Player;
class PopupUI;
class RoomManager;
class opponentAnimator;

/// A coin-rain effect.
struct CoinEffect {
  bool active = false;
  float rateOverTime = 0;
};

/// A flying avatar frame.
struct FlyingFrame {
  Vec3 scale{1, 1, 1};
  Vec3 position;
};

/// What the sequencer reaches around it.
struct SearchScene {
  GlobalInfo* info = nullptr;
  Player* player = nullptr;
  CueController* cue = nullptr;
  MatchHud* hud = nullptr;
  PopupUI* popup = nullptr;
  opponentAnimator* spinner = nullptr;
  /// The room manager; null offline.
  RoomManager* room = nullptr;
  Log* log = nullptr;
  // The app shell's flags.
  bool noPhysics = false;
  bool oneBall = false;          ///< the one-ball tutorial is on the table
  bool isMyRoom = false;         ///< real players only
  bool isTutorialShown = true;   ///< the first-match tutorial is done
  bool isMobileScene = false;
  bool layout16x9 = true;
  // The tournament's state.
  bool tournamentMeLost = false;
  bool tournamentIsMatch = false;
  std::function<std::string()> GetMatchRoom;
  /// A random integer in [lo, hi].
  std::function<int(int lo, int hi)> random;
  /// The entry-fee request (GamePlayUI.GameStart); its accepted reply calls SetCanStart.
  std::function<void()> gameStart;
  std::function<void()> youWin;
  /// The match canvas shown (GameUIHandler.ShowPanel, OnCanvasGroupChanged(0), OnCanvasShow).
  std::function<void()> showMatchCanvas;
  /// The in-match panel hidden (GameUIHandler.HidePanel) during the flight back.
  std::function<void()> hidePanel;
  /// Held on every frame of a rack: the watchdog's Started, the pause handler's canPauseOnFinish false.
  std::function<void()> holdStarted;
  /// The watchdog's handleMeLost (a tournament already lost).
  std::function<void()> handleMeLost;
  /// The shot-clock warning sound stops.
  std::function<void()> stopClockAudio;
  /// The cue look of a cue id (TableModel.SetCueTexture).
  std::function<void(int cueId)> setCueTexture;
  /// The local cue's ball effect (CueShotChecker.SendBallEffectCue).
  std::function<void(int cueId)> sendBallEffectCue;
  /// The table synchronised to the other device at once (CueController.SyncFrame).
  std::function<void()> syncFrame;
  /// Player.Init for a new rack, with whether the other side is the computer.
  std::function<void(bool isAI)> initRack;
};

class SearchOponentAnimation {
 public:
  /// Spinner degrees per second of frame time.
  static constexpr float kDegreesPerSecond = 700;

  explicit SearchOponentAnimation(SearchScene& scene) : s_(scene) {}

  /// The game scene opens. The flight's end points: the popup's frames and the top bar's.
  void Start(const FlyingFrame& popup1, const FlyingFrame& popup2, const FlyingFrame& bar1, const FlyingFrame& bar2);
  /// One frame of `dt` seconds.
  void Update(float dt);

  void SetFound();
  void SetCanStart();
  void StartReverseAnimation();
  void PlayAgain();
  void ResetAll();
  void ResetOpponentPosition() { angle = 360; }

  float angle = 0;
  int loadtime = 5000;
  bool loaded = false;
  bool searchanimation_end = false;
  bool isFound = false;
  bool canStart = false;
  int tryCounter = 0;
  int waiting_time = 100;
  int flyanimation_period = 20;
  int flyanimation_time = 20;
  /// Where the popup's frames are now.
  Vec3 scale{1, 1, 1}, position1, position2;
  bool reverseanimation = false;
  bool coinanimation = false;
  int flycoinanimation_time = 0;
  int flycoinanimation_period = 30;
  int coinrain_animationtime = 200;
  CoinEffect coinEffect1, coinEffect2;
  /// The start-failed panel of the match screen (GamePlayUI.startFailed).
  bool startFailed = false;
  /// The break was decided this many times (once a rack).
  int breaks = 0;
  /// The versus labels of the practice and tournament popups (GamePlayUI.vsLbl, vsLblTour).
  bool vsLbl = false, vsLblTour = false;

 private:
  bool Random1vs1() const;
  bool Practice() const;
  bool Tournament() const;
  void RandomSearch(float d);
  void TournamentWait(float d);
  bool ParkAndEnd(float d);
  void StartSequence();
  void DecideBreak();
  void Place(bool layoutShift);
  void FlightBack();
  void CoinRain();
  void SetVersusVisible(bool show);
  Vec3 Lerp(const Vec3& start, const Vec3& end) const;
  void Interpolate();
  SearchScene& s_;
  /// The flight's end points: the popup's frames (start) and the top bar's (end).
  Vec3 scale_start{1, 1, 1}, scale_end{1, 1, 1}, position1_start, position1_end, position2_start, position2_end;
};

}  // namespace pool
