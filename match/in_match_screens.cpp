#include "match/in_match_screens.h"

namespace pool {

// ---------------------------------------------------------------------------
// GameUIHandler

void GameUIHandler::OnEnable(bool oneBallTutorial) {
  m_Loading = false;
  if (oneBallTutorial) {
    mLobbyCanvasGroup = 0;
    mTutorialCanvas = true;
    mTutorialCanvasGroup = 0;
    mTutorialModeObjectMoved = true;
  } else {
    mTutorialCanvas = false;
  }
}

void GameUIHandler::ReloadGame(const std::function<void()>& reload) {
  m_Loading = true;
  mTutorialCompletePopup = false;
  if (reload) reload();
}

void GameUIHandler::HidePanel() {
  tweens_.Cancel(overlayFade_);
  overlayFade_ = tweens_.To<float>(mOverlayPanel, 0, kOverlayFadeSeconds, [this](float v) { ChangeTheValue(v); });
  avatarButtonsInteractable = false;
}

void GameUIHandler::ShowPanel() {
  tweens_.Cancel(overlayFade_);
  overlayFade_ = tweens_.To<float>(mOverlayPanel, 1, kOverlayFadeSeconds, [this](float v) { ChangeTheValue(v); });
  avatarButtonsInteractable = true;
}

void GameUIHandler::OnCanvasGroupChanged(bool isValue) {
  if (!isValue) mCueAimArrow = true;
  tweens_.Cancel(lobbyFade_);
  lobbyFade_ = tweens_.To<float>(isValue ? 1.0f : 0.0f, isValue ? 0.0f : 1.0f, kCanvasFadeSeconds,
                                 [this](float v) { HandelLobby(v); });
}

void GameUIHandler::OnCanvasHide() {
  // A later fade takes over from one still running, so the last asked wins.
  tweens_.Cancel(canvasFade_);
  canvasFade_ = tweens_.To<float>(canvasAlpha, 0, kCanvasFadeSeconds, [this](float v) { ManageCanvasGroup(v); });
  if (isGameEnded) *isGameEnded = true;
  chatBox = false;
  backToMainInteractable = false;
}

void GameUIHandler::OnCanvasShow() {
  if (isGameEnded) *isGameEnded = false;
  tweens_.Cancel(canvasFade_);
  canvasFade_ = tweens_.To<float>(canvasAlpha, 1, kCanvasFadeSeconds, [this](float v) { ManageCanvasGroup(v); });
  backToMainInteractable = true;
}

void GameUIHandler::ManageCanvasGroup(float value) {
  canvasAlpha = value;
  if (value < 1) backToMainInteractable = false;
}

// ---------------------------------------------------------------------------
// GameScreenChanges

// The 16:9 design keeps the spin ball low on the left and the bar on the
// right, the exit button in the bottom-left corner; the 4:3 design, with less
// room beside the table, raises the spin ball and moves the exit button right.
const GameScreenChanges::Anchors GameScreenChanges::kWide{{-22, 0, -7}, {21.75f, 0, -3}, {-22, 0, 4}, {16, 12}};
const GameScreenChanges::Anchors GameScreenChanges::kMobile{{-22, 0, 5}, {21.75f, 0, -1}, {-22, 0, -5}, {1154, 12}};

void GameScreenChanges::Apply(const Anchors& a) {
  mPivotSelector = a.pivotSelector;
  mSideCue = a.sideCue;
  mBoostObject = a.boostObject;
}

void GameScreenChanges::OnEnable(int screenType, bool oneBallTutorial) {
  mExitButtonMobile = mExitButtonWide = false;
  if (screenType == 1) {
    mCamera2d.orthographicSize = 13;
    mCamera2d.z = 1.7f;
    mScreenTypes = ScreenTypes::Mobile;
  } else if (screenType == 0) {
    mCamera2d.orthographicSize = 17;
    mCamera2d.z = 0;
    mScreenTypes = ScreenTypes::WideScreen;
  }
  const bool mobile = mScreenTypes == ScreenTypes::Mobile;
  Apply(mobile ? mMobileAnchors : mWideAnchors);
  mBoostCornerButton = mBoostCloseButton = mobile;
  mBallHolderMobile = mobile;
  mBallHolderWide = !mobile;
  mExitButtonMobile = mobile;
  mExitButtonWide = !mobile;
  // The one-ball tutorial has no way out but its own.
  if (oneBallTutorial) mExitButtonMobile = mExitButtonWide = false;
}

}  // namespace pool
