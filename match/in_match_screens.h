#pragma once
// The pieces of the match scene around the table:
//   GameUIHandler      fades the in-match canvases out at the match end (and in
//                      again), the overlay panel and the lobby layer
//   GameScreenChanges  lays the match screen out for the 4:3 ("mobile") or the
//                      16:9 ("wide") design
// Plain state on value tweens of the engine clock; the window view applies it.

#include <functional>

#include "core/math.h"
#include "engine/tween/tween.h"

namespace pool {

class GameUIHandler {
 public:
  /// Seconds of the canvas and lobby fades, and of the overlay's.
  static constexpr float kCanvasFadeSeconds = 0.3f;
  static constexpr float kOverlayFadeSeconds = 0.2f;

  float mOverlayPanel = 1;        ///< the overlay panel's alpha
  float canvasAlpha = 1;          ///< every in-match canvas (gameCanvasPopupHandler); the first's is the reference
  float mLobbyCanvasGroup = 0;    ///< the lobby layer's alpha
  bool avatarButtonsInteractable = true;  ///< mAvatarButtonPlayer, mAvatarButtonOpponent
  bool mCueAimArrow = false;
  bool backToMainInteractable = true;     ///< the popup's back-to-menu button
  bool chatBox = true;
  bool m_Loading = false;
  bool mTutorialCanvas = false;
  /// The tutorial canvas's group: its opacity and whether it takes input.
  float mTutorialCanvasGroup = 1;
  bool mTutorialCanvasGroupInteractable = true;
  /// The one-ball tutorial's completion popup.
  bool mTutorialCompletePopup = false;
  /// The normal HUD's objects the tutorial moves away (to anchored (0, 1000)).
  bool mTutorialModeObjectMoved = false;
  /// The coins the result screen offers for an ad (showAdTextCoinCount).
  int showAdTextCoinCount = 0;
  bool isAddShown = false;
  /// The cue controller's isGameEnded, as the fades set it.
  bool* isGameEnded = nullptr;

  /// Enabled: the loading overlay hidden; the tutorial canvas only in the one-ball tutorial.
  void OnEnable(bool oneBallTutorial);
  /// The completion popup's button: a real match against the computer follows
  /// (`reload` draws the opponent and loads the match).
  void ReloadGame(const std::function<void()>& reload);
  /// Profiles opened / closed from the match: the overlay fades out / in.
  void HidePanel();
  void ShowPanel();
  void ChangeTheValue(float value) { mOverlayPanel = value; }
  /// The lobby layer fades out (true) or in (false); the aim arrow shows with false.
  void OnCanvasGroupChanged(bool isValue);
  void HandelLobby(float value) { mLobbyCanvasGroup = value; }
  /// The match is over: the in-match canvases fade out.
  void OnCanvasHide();
  void OnCanvasShow();
  /// Every in-match canvas's alpha; below 1 the back-to-menu button is locked.
  void ManageCanvasGroup(float value);

  /// Advances the fades by the frame time.
  void Update(float dt) { tweens_.Update(dt); }

 private:
  tween::TweenSet tweens_;
  tween::TweenId canvasFade_ = 0, lobbyFade_ = 0, overlayFade_ = 0;
};

class GameScreenChanges {
 public:
  enum class ScreenTypes { Mobile = 0, WideScreen = 1 };

  /// Where the moved pieces sit in one layout: the spin selector and the power
  /// bar's side cue on the table plane (world x, z), the exit button in canvas
  /// units.
  struct Anchors {
    Vec3 pivotSelector;   ///< the spin ball's centre
    Vec3 sideCue;         ///< the power bar's middle
    Vec3 boostObject;
    Vec2 exitButton;
  };
  static const Anchors kMobile;
  static const Anchors kWide;

  ScreenTypes mScreenTypes = ScreenTypes::WideScreen;
  Anchors mMobileAnchors = kMobile, mWideAnchors = kWide;
  /// The moved pieces where the layout put them.
  Vec3 mPivotSelector, mSideCue, mBoostObject;
  bool mExitButtonMobile = false, mExitButtonWide = false;
  bool mBallHolderMobile = false, mBallHolderWide = false;
  bool mBoostCornerButton = false, mBoostCloseButton = false;
  /// The 2-D overlay camera: orthographic size and z position.
  struct Camera2d {
    float orthographicSize = 17;
    float z = 0;
  } mCamera2d;

  /// Enabled, with the boot's screen type (1 the 4:3 design, 0 the 16:9;
  /// any other keeps the current one) and whether the one-ball tutorial runs.
  void OnEnable(int screenType, bool oneBallTutorial);
  /// The exit button that shows in this layout, in canvas units.
  Vec2 exitButton() const { return mScreenTypes == ScreenTypes::Mobile ? mMobileAnchors.exitButton : mWideAnchors.exitButton; }

 private:
  void Apply(const Anchors& a);
};

}  // namespace pool
