#pragma once
// The lobby controller of "MainLobby0". It switches between the login view
// and the logged-in view, starts the silent re-login on the first lobby entry
// of a run, opens and closes the lobby's popups one at a time, writes the
// balances every frame and the two badges once a second, offers the rating
// prompt after wins, holds the community-chat popup and the video overlay,
// and opens the play panels (one-against-one, tournament, practice).
//
// The login roads themselves are the device's LobbyLogin (server/); the
// handlers here forward the presses to it and show what it decides.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/not_enough_type.h"
#include "app/settings_screen.h"
#include "app/shell_links.h"
#include "engine/component.h"

namespace pool {

class AfterPurchase;
class AILevelManager;
class Animator;
class Button;
class Canvas;
class InputField;
class LobbyLogin;
class NotEnoughtPanel;
class PromoManagerScript;
class RegisterView;
class ScrollSnap;
class SpinWheelManager;
class Text;
class Toggle;

class MainMenuManager : public Component, public LobbyLink {
 public:
  /// Which lobby view.
  enum class scene { loggedIn = 0, login = 1 };
  /// The lobby's popups.
  enum class popUp { idle = 0, mainMenuLogin = 1, forgot = 2, register_ = 3, profile = 4, shop = 5, notEnough = 6 };

  /// The live controller of the device; null outside the lobby.
  struct Statics {
    MainMenuManager* Instance = nullptr;
  };
  static MainMenuManager* Instance(Engine& engine);

  // ---- Views, popups and their animators (set by the scene) ----
  SceneObject *MMLogin_ = nullptr, *MMLoggedIN_ = nullptr;
  SceneObject *friendChallangeRequest = nullptr, *firendUi = nullptr;
  SceneObject* Updating_ = nullptr;
  SceneObject *socialSigninAnimation = nullptr, *loginGrayOut_ = nullptr;
  SceneObject *loginPopUp = nullptr, *forgotPopUp = nullptr, *createAccountPopUp = nullptr;
  SceneObject *profilePopUp = nullptr, *shopPopUp = nullptr, *notificationPopUp = nullptr;
  NotEnoughtPanel* notEnoughtPanel = nullptr;
  /// The purchase-complete panel (store purchases).
  AfterPurchase* afterPurchase = nullptr;
  /// The offer banners.
  PromoManagerScript* promoManagerScript = nullptr;
  Animator *loginPopUpAnimator = nullptr, *createAccountAnimator = nullptr, *forgetPopUpAnimator = nullptr,
           *profilePopUpAnimator = nullptr;
  std::vector<SceneObject*> hiddableObjects, shopHideObjects, withFriendsHideObjects, shop1Vs1HideObjects;
  SceneObject *backgrounTrig = nullptr, *shopBackButton = nullptr;
  SceneObject *getCoinsPopup = nullptr, *getFreeRewardObj = nullptr, *tapToViewProfileAndSetting = nullptr;
  SceneObject *arrowPlay = nullptr, *arrowPlayV1V = nullptr;
  SceneObject *LoadadObj = nullptr, *loadingVideoObj = nullptr, *videoNotAvailable = nullptr;
  SceneObject *ratingSystem = nullptr, *ratingPopupEnjoying = nullptr, *ratingPopupyes = nullptr,
             *ratingPopupFeedback = nullptr, *androidRateText = nullptr, *iosRatePlay = nullptr;
  SceneObject* m_DiscordPannel = nullptr;
  Button* m_DownloadButton = nullptr;
  Text *cashAmount = nullptr, *CoinAmount = nullptr;
  /// The cash group; it moves left as the coin text grows.
  SceneObject* cashObject = nullptr;
  /// The rewards count; its parent object is the badge.
  Text* activeAwards = nullptr;
  /// The free-spin text; its parent object is the badge.
  Text* spinAvailableCountText = nullptr;
  Canvas* menuCanvas = nullptr;
  SceneObject* fortuneWheelButton = nullptr;
  /// The prize-wheel screen (it wakes only when first shown, so the lobby holds it).
  SpinWheelManager* spinWheelManager = nullptr;
  /// The level star badges, by the star table's index.
  std::array<std::string, 12> starsForLevels{};
  Toggle* isForRealPlayerToggle = nullptr;
  /// Switched by the shop's 3D cue view and by the reward effects (screens that come later).
  SceneObject *lightParent = nullptr, *firstBackGround = nullptr, *normalCamera = nullptr, *cueCamera = nullptr,
             *particleEffect = nullptr, *cashEffect = nullptr;
  SceneObject *trophyContainer = nullptr, *friendsContainer = nullptr;
  /// Game-server reachability: the heartbeat sets it.
  bool dbServerConnected = true;
  /// The shop opened straight on its coins or cash page.
  bool OnlyOneShop = false;
  /// Scene seconds at the last once-a-second refresh.
  float lastTime = 0;
  /// Length of the coin text at the last refresh.
  float count = 0;
  /// The boot's layout class: true for the 16:9 screen type the boot fixes.
  bool screen16x9 = true;
  /// The community-chat invite and the support mail address (settings).
  std::string discordInviteLink, supportMailAddress;
  /// The app's store identifier for the rate-us page.
  std::string appIdentifier = "com.pool.game";

  // ---- The lobby's buttons (wired at start) ----
  Button *PracticeMode = nullptr, *PlayAsGuest = nullptr, *MainMenuLogin = nullptr, *Login = nullptr,
         *m_AppleLogiin = nullptr, *FbLogin = nullptr, *GoogleLogin = nullptr, *CreateAccount = nullptr,
         *forgetButton = nullptr, *recoverButton = nullptr, *openProfileButton = nullptr,
         *notificationButton = nullptr, *shopButton = nullptr, *addCash = nullptr, *addCoin = nullptr,
         *withFriendsButton = nullptr, *play1vs1 = nullptr, *backToMainMenu = nullptr, *tournamentButton = nullptr;
  /// The e-mail login popup's and the forgot popup's inputs.
  InputField *LoginEmail = nullptr, *LoginPassword = nullptr, *ForgotEmail = nullptr;
  Toggle* RememberMe = nullptr;
  /// Own-profile texts of the profile popup (its panel proper comes later).
  Text *profileNickname = nullptr, *profileLevel = nullptr, *nicknameText = nullptr;
  SceneObject* profileStar = nullptr;
  /// The settings screen and the button that opens it.
  SettingsScreen settings;
  Button* settingsButton = nullptr;
  /// The shop popup's page line, and the friends panel (their screens come later).
  Text* shopPage = nullptr;
  SceneObject* withFriendsPanel = nullptr;

  // ---- The play panels ----
  SceneObject *play1vs1Panel = nullptr, *tournamentPanel = nullptr, *betPanel = nullptr,
             *tournamentBetPanel = nullptr, *cities = nullptr, *cups = nullptr, *TableImage = nullptr;
  std::vector<SceneObject*> play1v1ObjectsHide;
  SceneObject* practiceTab = nullptr;
  AILevelManager* practicePicker = nullptr;
  ScrollSnap *onevonePlayerScrollsnap = nullptr, *tournamentscrollsnap = nullptr;

  // ---- Operations other screens call ----
  void openSceneAndPopUP(scene view, popUp popup);
  void ClosePopUps();
  /// Starts the closing of one named popup.
  void closeConsretePopup(popUp popup);
  void OpenNotEnoughtPanel(NotEnoughType type);
  void OpenFortuneWheel();
  void ChangeCameraForCoinEffect();
  void ShowLoadAd();
  void ShowNotAvailable();
  void CloseLoadAdPopUp();
  /// The star table's sprite index for a level; nothing for a negative level.
  static std::optional<int> GetStarDependOnLevel(int level);
  /// Digit grouping with apostrophes: "1234567" -> "1'234'567".
  static std::string normalizeMoney(const std::string& digits);
  /// The cash group's x for a coin text of `length` characters.
  static float CashGroupX(float length);

  // ---- Handlers of the lobby's buttons ----
  void handleProfileClicked();
  void handleNotificationClicked();
  void handleNotificationClose();
  void handleOpenShopPopUp();
  void handleOpenShopCash();
  void handleOpenShopCoins();
  void handleWithFriendsClicked();
  void closeFriendPopup();
  // The login roads (the logic is LobbyLogin's).
  void handleMainMenuLoginClicked();
  void handleLoginClicked();
  void handlePlayAsGuestClicked();
  void handleCreateButtonClicked();
  void handleForgotClicked();
  void handleResetClicked();
  void handleLogoutClicked();
  void ReLogin();
  void handleFbLoginClicked();
  void handleGoogleLoginClicked();
  void OnAppleLoginClicked();
  // The play panels.
  void handlePlay1v1Clicked();
  void handleTournamentButtonClicked();
  void handleBackClicked();
  void handlePracticeModeClicked();
  void ClosePractice();
  /// A play panel is open.
  bool PlayPanelOpen() const;

  // ---- Operations only scene controls call ----
  void OpenRatingPopup();
  void OpenRatingPopupIFYes();
  void OpenRatingPopupFeedback();
  void CloseRatingPopups();
  void GoToPlaystore();
  void SendFeedBack();
  void ShowDiscordPopup();
  void DiscordCloseButton();
  void DiscordButton();
  void GameLinkButton();
  void ShowGetCoinsPopup();
  void CloseGetCoinsPopUp();
  void CloseCurrentMetaPopup();
  void SetForRealPlayer();
  void reset_Tropys();
  void reset_Friends(int friends);
  /// The rewards badge's count; 0 without both timed-gift managers.
  void CheckActivaAward();

  // ---- LobbyLink ----
  SceneObject* Updating() override { return Updating_; }
  SceneObject* loginGrayOut() override { return loginGrayOut_; }
  SceneObject* MMLoggedIN() override { return MMLoggedIN_; }
  SceneObject* MMLogin() override { return MMLogin_; }
  void ResetMainLobby() override { handleLogoutClicked(); }
  void CloseNotEnoughPopup() override { closeConsretePopup(popUp::notEnough); }
  void openShopTab(NotEnoughType type) override;

  /// Seconds a closing popup keeps playing its close before it hides.
  static constexpr float kCloseSeconds = 0.1f;
  /// The trophy list's scroll position after the profile closes.
  static constexpr float kTrophyListY = -166.5f;

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFirstFrame() override;
  void OnFrameEnd() override;
  void OnRemove() override;

 private:
  LobbyLogin* Roads() const;
  void Click() const;
  void OpenPopup(SceneObject* popup, Animator* animator);
  static bool Shown(const SceneObject* o) { return o != nullptr && o->activeFlag(); }
  static void Show(SceneObject* o, bool on) {
    if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
  }
  static void ShowAll(const std::vector<SceneObject*>& list, bool on) {
    for (SceneObject* o : list) Show(o, on);
  }
  void OpenShopOn(const std::string& page);
  void HideViews(bool hide);
  void OpenPlayPanel(bool tournament);
  void MirrorLoginState();
  void WireButtons();
  Routine ClosePopUpsRoutine();
  Routine CloseOne(popUp popup);
  Routine CameraForCoinEffect();
  Animator* AnimatorOf(Animator*& field, SceneObject* popup);

  float sceneStart_ = 0;
  int64_t adSkippedListener_ = 0;
  // The login road's flags as last applied to the objects, to tell which side changed.
  struct Mirror {
    bool grayOut = false, spinner = false, updating = false;
  } mirror_;
};

}  // namespace pool
