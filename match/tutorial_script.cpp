/*
 * Drives the new-player hints as plain flags and countdown timers. After a turn ends or a ball
 * drops, the TutorialScript methods test the stored flags, switch a HUD field on and queue its
 * switch-off, which Update runs from the frame time. They share the scene set by SetScene, and
 * since setting or clearing it empties the timers, queued actions may hold references into the
 * HUD. CheckProgress stores the flags and closes the tutorial. OneBallTutorial is a separate
 * overlay: OnEnable, then StartGame, then a press seen by Update turns the aim lines on.
 */
#include "match/tutorial_script.h"

#include <algorithm>
#include <cmath>

#include "engine/preferences.h"
#include "match/in_match_screens.h"
#include "match/match_hud.h"

namespace pool {

// ---- FirstTutorials ---------------------------------------------------------------------------

std::string FirstTutorials::ToJson() const {
  const std::pair<const char*, bool> members[] = {
      {"isFirstTutorialComplete", isFirstTutorialComplete},
      {"isClockIndicatorShown", isClockIndicatorShown},
      {"isBallSelected", isBallSelected},
      {"isBallToPotShown", isBallToPotShown},
      {"isTapToShowProfile", isTapToShowProfile},
      {"isTapToChatShown", isTapToChatShown},
      {"isDragToPlaceBallShown", isDragToPlaceBallShown},
      {"isAllBallPot", isAllBallPot},
      {"isGameEnded", isGameEnded},
  };
  std::string out = "{";
  for (const auto& [name, value] : members) {
    // The text starts as a lone brace, so a size above 1 means a member is already written and a
    // comma is due.
    if (out.size() > 1) out += ",";
    out += std::string("\"") + name + "\":" + (value ? "true" : "false");
  }
  return out + "}";
}

// ---- TutorialScript ---------------------------------------------------------------------------

bool TutorialScript::Skipped() const {
  // A null flag pointer reads as false, so a scene without app flags skips nothing.
  return TutorialFlags::Read(s_.flags.isTutorialShown) || TutorialFlags::Read(s_.flags.isPracticeMode);
}

void TutorialScript::After(float seconds, std::function<void()> action) {
  timers_.push_back({seconds, std::move(action)});
}

void TutorialScript::Update(float dt) {
  // Actions may add timers; run the due ones from a copy.
  std::vector<Timer> due;
  // Expired actions are moved out before their timer is erased, and erase hands back the next
  // valid iterator.
  for (auto it = timers_.begin(); it != timers_.end();) {
    it->left -= dt;
    if (it->left <= 0) {
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  // Due actions run in the order they were queued, so if one long frame passes both a show and its
  // hide, the hide wins. A timer added here starts counting in the next Update.
  for (Timer& t : due) t.action();
}

void TutorialScript::CheckCondition() {
  // Waits for the one-ball tutorial; a null HUD is the state after ClearScene.
  if (Skipped() || s_.hud == nullptr || !firstTotorials.isFirstTutorialComplete) return;
  MatchHud& hud = *s_.hud;
  const bool mine = s_.localToMove && s_.localToMove();
  // At most one hint per call: the first call shows the clock, a later one on the opponent's turn
  // the profile hint, and a still later one on the opponent's turn the chat hint.
  if (!firstTotorials.isClockIndicatorShown) {
    if (s_.tutorialTwoStart) s_.tutorialTwoStart();
    if (mine) hud.clockTickIndicatorP = true;
    else hud.clockTickIndicatorO = true;
    firstTotorials.isClockIndicatorShown = true;
    // Clears both sides, so the timer need not remember whose clock was marked.
    After(kHintSeconds, [&hud] { hud.clockTickIndicatorP = hud.clockTickIndicatorO = false; });
  } else if (firstTotorials.isTapToShowProfile) {
    if (!mine && !firstTotorials.isTapToChatShown) {
      After(kHintDelay, [&hud] { hud.tapToChapIndicator = true; });
      After(kHintDelay + kHintSeconds, [&hud] { hud.tapToChapIndicator = false; });
      firstTotorials.isTapToChatShown = true;
    }
  } else {
    // While the balls-left hint is up the profile hint waits for a later shot.
    if (ballTopotShowing) return;
    if (!mine) {
      // Shows at 1 s and hides at 4 s, both counted from this call.
      After(kHintDelay, [&hud] { hud.tapToViewPorfileIndicator = true; });
      After(kHintDelay + kHintSeconds, [&hud] { hud.tapToViewPorfileIndicator = false; });
      firstTotorials.isTapToShowProfile = true;
    }
  }
  CheckProgress();
}

void TutorialScript::dragEffect() {
  // Tests isTutorialShown alone rather than Skipped(), so practice gets this hint too. No timer is
  // queued to hide it.
  if (TutorialFlags::Read(s_.flags.isTutorialShown) || s_.hud == nullptr) return;
  if (firstTotorials.isDragToPlaceBallShown) return;
  firstTotorials.isDragToPlaceBallShown = true;
  s_.hud->dragToPlaceBall = true;
}

void TutorialScript::checkballPotToshow() {
  if (Skipped() || s_.hud == nullptr) return;
  MatchHud& hud = *s_.hud;
  if (firstTotorials.isBallToPotShown || !hud.hitbyplayer) return;
  firstTotorials.isBallToPotShown = true;
  // Holds the profile hint back in CheckCondition until the timer below clears it.
  ballTopotShowing = true;
  if (s_.layout16x9) hud.ballToPotIndicator = true;
  else hud.ballToPotIndicatorIpad = true;
  const int n = static_cast<int>(hud.rows.PlayerBallId.size());
  // Without a formatter the bare count is shown, such as "7" for seven balls left.
  const std::string text = s_.ballToPot ? s_.ballToPot(n) : std::to_string(n);
  hud.ballToPotText = hud.ballToPotTextIpad = text;
  After(kHintSeconds, [this, &hud] {
    hud.ballToPotIndicator = hud.ballToPotIndicatorIpad = false;
    ballTopotShowing = false;
  });
  CheckProgress();
}

void TutorialScript::CheckwinToPot() {
  if (Skipped() || s_.hud == nullptr) return;
  MatchHud& hud = *s_.hud;
  // An empty list is not enough by itself: isBallSelected must also be set, or a list that was
  // never filled would count as all balls potted.
  if (firstTotorials.isAllBallPot || !firstTotorials.isBallSelected || !hud.rows.PlayerBallId.empty()) return;
  firstTotorials.isAllBallPot = true;
  // The hint of the layout shows, and that same hint goes 3 s later.
  bool& hint = s_.layout16x9 ? hud.winTheGameIndicator : hud.winTheGameIndicatoripad;
  hint = true;
  // The capture refers to the HUD's own field, not to the local name, so it stays valid after this
  // method returns.
  After(kHintSeconds, [&hint] { hint = false; });
  CheckProgress();
}

void TutorialScript::CheckProgress() {
  if (s_.prefs) s_.prefs->SetString(kProgressKey, firstTotorials.ToJson());
  const FirstTutorials& f = firstTotorials;
  // Only these four flags end the tutorial; the profile, chat, drag and balls-left hints may
  // remain unseen.
  if (f.isFirstTutorialComplete && f.isClockIndicatorShown && f.isBallSelected && f.isGameEnded) {
    if (s_.prefs) {
      s_.prefs->SetInt(kShownKey, 1);
      s_.prefs->Save();
    }
    TutorialFlags::Write(s_.flags.tutorialFinished, true);
    TutorialFlags::Write(s_.flags.isTutorialShown, true);
    // Resetting the flags also stops the next call from ending the tutorial again. The one-ball
    // flag is put back because CheckCondition does nothing without it.
    firstTotorials = FirstTutorials{};
    firstTotorials.isFirstTutorialComplete = true;
    if (s_.tutorialTwoEnd) s_.tutorialTwoEnd();
    if (s_.firstGamePlayed) s_.firstGamePlayed();
  } else if (s_.sceneName && s_.sceneName().find("Main") != std::string::npos) {
    TutorialFlags::Write(s_.flags.tutorialFinished, false);
  }
}

void TutorialScript::ShowFirstNineMessage() {
  if (s_.hud == nullptr || TutorialFlags::Read(s_.flags.isNineBallTutorialShown)) return;
  // The flag is set only when the message really shows, so a call on the opponent's turn leaves it
  // for a later one.
  if (isFirstNineMessageShown || !(s_.localToMove && s_.localToMove())) return;
  isFirstNineMessageShown = true;
  if (s_.nineBallTutorialStarted) s_.nineBallTutorialStarted();
  s_.hud->ShowFirstNineBallMessage();
}

void TutorialScript::ShowLastNineMessage() {
  if (s_.hud == nullptr || TutorialFlags::Read(s_.flags.isNineBallTutorialShown)) return;
  if (!isFirstNineMessageShown || isSecondNineMessageShown || !(s_.localToMove && s_.localToMove())) return;
  if (s_.prefs) {
    s_.prefs->SetString("NineBallFirstTime", "true");
    s_.prefs->Save();
  }
  isSecondNineMessageShown = true;
  s_.hud->ShowLastNineBallMessage();
  // Once with the message: each later turn with one ball left would repeat it.
  if (s_.nineBallTutorialEnded) s_.nineBallTutorialEnded();
}

// ---- OneBallTutorial --------------------------------------------------------------------------

void OneBallTutorial::OnEnable(TutorialFlags flags) {
  startTutorial = true;
  startTutorialScale = 1;
  instructionParent = false;
  handObject = false;
  showLines = false;
  mCueBoxCollider = false;
  // The struct is a copy, but its pointers lead to the app object's fields, so these writes reach
  // them.
  TutorialFlags::Write(flags.isPlayingOneBallTutorial, true);
  TutorialFlags::Write(flags.isPracticeMode, false);
}

void OneBallTutorial::StartGame() {
  // Under a foul the button changes nothing, so the cue's touch area stays as it was.
  if (isFoul) return;
  shrinkLeft_ = kStartShrinkSeconds;
  dragInstruction = false;
  instructionParent = true;
  firstInstruction = true;
  secondInstruction = thirdInstruction = dragInstruction = false;
  handObject = true;
  showLines = false;
  mBackToHomeButton = true;
  mCueBoxCollider = true;
  // Arms the next press in Update, which turns the lines on and removes the hand.
  isStartClicked = true;
  if (tutorialOneStart) tutorialOneStart();
}

bool OneBallTutorial::Update(float dt, bool pressed) {
  if (shrinkLeft_ > 0) {
    // Clamping at zero makes the exact comparison below reliable. With 0.5 s left, t is 0.5 and
    // the scale is 1 - 0.125 = 0.875.
    shrinkLeft_ = std::max(0.0f, shrinkLeft_ - dt);
    const float t = 1 - shrinkLeft_ / kStartShrinkSeconds;
    startTutorialScale = 1 - t * t * t;  // ease-in cubic from 1 to 0
    if (shrinkLeft_ == 0) startTutorial = false;
  }
  if (pressed && isStartClicked) {
    showLines = true;
    isStartClicked = false;
    handObject = false;
    return true;
  }
  return false;
}

void OneBallTutorial::ShowSecondInstruction() {
  if (isFoul) return;
  firstInstruction = false;
  secondInstruction = true;
  thirdInstruction = dragInstruction = false;
}

void OneBallTutorial::ShowThirsInstruction() {
  if (isFoul) return;
  secondInstruction = false;
  thirdInstruction = dragInstruction = true;
}

void OneBallTutorial::ShowFoul() {
  instructionParent = true;
  FoulMessage = true;
  // Blocks the instruction changes and CompletesOnPot until HideFoul. showLines is kept, so the
  // component can choose an instruction again right after the foul is dismissed.
  isFoul = true;
  firstInstruction = secondInstruction = thirdInstruction = dragInstruction = false;
  isBallSHot = false;
}

void OneBallTutorial::HideFoul() {
  FoulMessage = false;
  isFoul = false;
}

void OneBallTutorial::ShowGameComplete(GameUIHandler* ui) {
  if (isFoul) return;
  mBackToHomeButton = false;
  dragInstruction = thirdInstruction = false;
  instructionParent = false;
  // With the lines off, CompletesOnPot is false and a further pot cannot complete the tutorial
  // again.
  showLines = false;
  if (ui) {
    ui->mTutorialCanvasGroup = 0;
    ui->mTutorialCanvasGroupInteractable = false;
  }
}

// ---- AimingDemo -------------------------------------------------------------------------------

void AimingDemo::Move(float t) {
  // Both values follow |sin(t/2)|, so cue and hand move in step: at rest at 0 s, furthest at about
  // 3.14 s (-17 degrees, z 6.76), and back at about 6.28 s.
  cueAngles = Vec3(0, -std::fabs(17.0f * std::sin(0.5f * t)), 0);
  handPosition.z = std::fabs(6.76f * std::sin(0.5f * t));
}

}  // namespace pool
