#pragma once
// The tutorials of a new player:
//   FirstTutorials    the first-match tutorial's flags and their "TotorialProgress" JSON
//   TutorialScript    the hints of the first real match(es), shown once each, and
//                     the check that ends the tutorial for good ("TutorialShown")
//   OneBallTutorial   the one-ball tutorial's overlay: start panel, three
//                     instructions, the foul message and the completion
//   AimingDemo        the cue and hand that show the aiming gesture
// Plain state on timers of the frame time; the match scene's TutorialComponent
// feeds them and the window draws what they show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/math.h"

namespace pool {

class GameUIHandler;
class MatchHud;
class Preferences;

/// The app shell's tutorial and mode flags as the tutorials read and write
/// them: pointers to the app object's own fields (a null one reads false and
/// is not written). Reached as engine.Context<TutorialFlags>().
struct TutorialFlags {
  bool* isTutorialShown = nullptr;
  bool* isPracticeMode = nullptr;
  bool* tutorialFinished = nullptr;
  bool* isOnePlayerTutorialShown = nullptr;
  bool* isPlayingOneBallTutorial = nullptr;
  /// The nine-ball messages run only while this is false ("NineBallFirstTime").
  bool* isNineBallTutorialShown = nullptr;
  /// The real match after the one-ball tutorial: the opponent drawn, its
  /// server profile asked for, then the match scene loaded.
  std::function<void()> reloadGame;
  /// The localised balls-left text for n balls.
  std::function<std::string(int n)> ballToPot;
  /// The coins the result screen offers for an ad at a tier.
  std::function<int(int tier)> coinsForResultScreen;

  static bool Read(const bool* flag) { return flag != nullptr && *flag; }
  static void Write(bool* flag, bool value) {
    if (flag != nullptr) *flag = value;
  }
};

/// The tutorials' analytics events, pointed at the senders by the app shell
/// (engine.Context<TutorialAnalytics>()); an empty one sends nothing.
struct TutorialAnalytics {
  /// The one-ball tutorial: its start button, each shot of the player, its completion.
  std::function<void()> tutorialOneStart, tutorialOneStepOne, tutorialOneComplete;
  /// The first-match tutorial: its clock step, every step done, and the
  /// attribution's first game played that goes with it.
  std::function<void()> tutorialTwoStart, tutorialTwoEnd, firstGamePlayed;
  /// A match ended while the first tutorial was not done and practice was off.
  std::function<void()> tutorialEnd;
  /// The nine-ball messages: the first shown, the last ball reached.
  std::function<void()> nineBallTutorialStarted, nineBallTutorialEnded;
};

struct FirstTutorials {
  bool isFirstTutorialComplete = false;
  bool isClockIndicatorShown = false;
  bool isBallSelected = false;
  bool isBallToPotShown = false;
  bool isTapToShowProfile = false;
  bool isTapToChatShown = false;
  bool isDragToPlaceBallShown = false;
  bool isAllBallPot = false;
  bool isGameEnded = false;

  /// One boolean member per flag, in this order, without spaces.
  std::string ToJson() const;
};

/// What the first-match hints act on in the running match.
struct TutorialScene {
  MatchHud* hud = nullptr;
  Preferences* prefs = nullptr;
  TutorialFlags flags;
  /// The local player is to move.
  std::function<bool()> localToMove;
  /// The 16:9 layout (else the 4:3).
  bool layout16x9 = true;
  /// The active scene's name.
  std::function<std::string()> sceneName;
  /// The balls-left text for n balls.
  std::function<std::string(int n)> ballToPot;
  /// Analytics of the second tutorial's start and end, and the first game played.
  std::function<void()> tutorialTwoStart, tutorialTwoEnd, firstGamePlayed;
  /// Analytics of the nine-ball messages.
  std::function<void()> nineBallTutorialStarted, nineBallTutorialEnded;
};

class TutorialScript {
 public:
  static constexpr const char* kProgressKey = "TotorialProgress";
  static constexpr const char* kShownKey = "TutorialShown";
  /// Seconds a hint stays, and the wait before the profile and chat hints.
  static constexpr float kHintSeconds = 3;
  static constexpr float kHintDelay = 1;

  FirstTutorials firstTotorials;
  /// The balls-left hint is on screen.
  bool ballTopotShowing = false;
  /// The cue controller's two nine-ball messages were shown.
  bool isFirstNineMessageShown = false, isSecondNineMessageShown = false;

  /// The running match's objects; a new match scene sets them again.
  void SetScene(TutorialScene scene) { s_ = std::move(scene); timers_.clear(); }
  void ClearScene() { s_ = TutorialScene{}; timers_.clear(); }

  /// After each shot on the shooter's device.
  void CheckCondition();
  /// After each shot, in every mode: the drag-to-place hint once.
  void dragEffect();
  /// A ball left the local player's list, and at the group assignment.
  void checkballPotToshow();
  /// A ball left the local player's list.
  void CheckwinToPot();
  /// Writes the flags; ends the tutorial when its steps are done.
  void CheckProgress();
  /// Nine-ball, on the local player's turn while the nine-ball tutorial was
  /// never shown: the first message, once (at the rack's rows and at a turn end).
  void ShowFirstNineMessage();
  /// Nine-ball, one ball left on the local player's turn: after the first
  /// message, "NineBallFirstTime" is stored and the last message shows once.
  void ShowLastNineMessage();

  /// Frame time: the timed shows and hides.
  void Update(float dt);

 private:
  bool Skipped() const;
  void After(float seconds, std::function<void()> action);
  struct Timer {
    float left;
    std::function<void()> action;
  };
  TutorialScene s_;
  std::vector<Timer> timers_;
};

/// The one-ball tutorial's overlay.
class OneBallTutorial {
 public:
  /// The start panel shrinks away in this many seconds.
  static constexpr float kStartShrinkSeconds = 1;

  bool startTutorial = false;
  float startTutorialScale = 1;
  bool instructionParent = false;
  bool firstInstruction = false, secondInstruction = false, thirdInstruction = false, dragInstruction = false;
  bool handObject = false;
  bool FoulMessage = false;
  bool mBackToHomeButton = false;
  bool mCueBoxCollider = false;
  bool isStartClicked = false;
  /// The aim lines may show.
  bool showLines = false;
  bool isBallSHot = false;
  bool isFoul = false;
  /// The start button's analytics event.
  std::function<void()> tutorialOneStart;

  /// Enabled with the app shell's flags.
  void OnEnable(TutorialFlags flags);
  void OnDisable() { mCueBoxCollider = true; }
  /// The start panel's button.
  void StartGame();
  /// A frame: the start panel's shrink; `pressed` the primary pointer's first press this frame.
  /// Returns true when the press turned the lines on (the cue keeps only its y angle then).
  bool Update(float dt, bool pressed);
  void ShowSecondInstruction();
  void ShowThirsInstruction();
  void ShowFoul();
  void HideFoul();
  void ShowGameComplete(GameUIHandler* ui);
  /// The object ball dropped while the lines show: the tutorial is complete.
  bool CompletesOnPot() const { return showLines && !isFoul; }

 private:
  float shrinkLeft_ = 0;
};

/// The demo of the aiming gesture: the cue swings and the hand follows.
struct AimingDemo {
  /// The cue's local angles, degrees.
  Vec3 cueAngles;
  /// The hand's world position (x and y are kept).
  Vec3 handPosition;
  /// `t` seconds since the demo started.
  void Move(float t);
};

}  // namespace pool
