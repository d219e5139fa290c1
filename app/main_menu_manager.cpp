/*
 * Runs the lobby's views, popups, play panels and practice picker. OnFirstFrame picks the opening
 * view from the app's login and match flags and wires the buttons, whose handlers then switch
 * popups through OpenPopup and ClosePopUps. The login handlers copy the input fields to the
 * LobbyLogin object, call its method of the same name and let MirrorLoginState bring its flags
 * back to the screen. OnFrameEnd repeats that mirroring and rewrites the balances and the
 * nickname. Closing is a routine that waits for an animation, so a popup can stay active a moment
 * after its close was asked for.
 */
#include "app/rewarded_videos.h"
#include "services/monitization.h"
#include "app/main_menu_manager.h"

#include <cmath>

#include "app/account_services.h"
#include "app/ai_level_manager.h"
#include "app/audio_souces_manager.h"
#include "app/default_value_for_game.h"
#include "app/extension_methods.h"
#include "app/game_manager.h"
#include "app/get_links_from_web.h"
#include "app/not_enought_panel.h"
#include "app/popup_animator.h"
#include "app/scroll_snap.h"
#include "app/shell_links.h"
#include "app/stake_tables.h"
#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "rules/data/user_data.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "shop/notification_panel.h"
#include "shop/prize_wheels.h"
#include "shop/shop_scene.h"
#include "shop/timed_gifts.h"
#include "server/lobby_login.h"
#include "server/user_requests.h"

namespace pool {

namespace {

constexpr const char* kNoConnection = "Connection is not available. Try again later.";

void SetInteractable(Button* b, bool on) {
  if (b != nullptr) b->interactable = on;
}

// What a link may open: web pages, the store and mail, never anything else.
bool OpenLink(Engine& engine, const std::string& address) {
  return engine.Context<ShellLinks>().OpenURL(address, engine.log());
}

}  // namespace

// Held per engine, not per process. It is null before a lobby is created and after OnRemove, so
// callers have to check it.
MainMenuManager* MainMenuManager::Instance(Engine& engine) { return engine.Context<Statics>().Instance; }

// Null when there are no account services. The result points into the services object, so it is
// fetched anew where it is needed and not kept in a field.
LobbyLogin* MainMenuManager::Roads() const {
  AccountServices* s = engine().Context<AccountHub>().services.get();
  return s != nullptr ? &s->roads().lobby : nullptr;
}

void MainMenuManager::Click() const {
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayButtonClickAudio();
}

// ---- Numbers -----------------------------------------------------------------------------

std::optional<int> MainMenuManager::GetStarDependOnLevel(int level) {
  if (level < 0) return std::nullopt;
  // Highest level of each star, star 11 beyond.
  static constexpr std::array<int, 11> kTop = {5, 12, 18, 25, 33, 42, 52, 63, 75, 88, 130};
  // The first bound that is not below the level gives the star: level 5 gives 0, level 12 gives 1,
  // level 13 gives 2, and 131 passes the last bound and gives 11.
  for (size_t i = 0; i < kTop.size(); ++i)
    if (level <= kTop[i]) return static_cast<int>(i);
  return 11;
}

// Works from the last character to the first, so groups are counted from the right: "1234567" is
// collected as 765'432'1 and turned round to 1'234'567. "123" gets no apostrophe, because the
// third character taken is also the last one.
std::string MainMenuManager::normalizeMoney(const std::string& digits) {
  std::string reversed;
  const size_t n = digits.size();
  for (size_t taken = 1; taken <= n; ++taken) {
    reversed += digits[n - taken];
    // An apostrophe after every third character taken, unless it was the string's first.
    if (taken % 3 == 0 && taken != n) reversed += '\'';
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

float MainMenuManager::CashGroupX(float length) { return ExtensionMethods::Remap(length, 7, 14, -225, -330); }

// ---- Creation and start ----------------------------------------------------------------------

void MainMenuManager::OnCreate() {
  Show(m_DiscordPannel, false);
  if (isForRealPlayerToggle != nullptr) isForRealPlayerToggle->object().SetActive(true);
  // Set at creation, so other objects can already find the lobby before its first frame.
  engine().Context<Statics>().Instance = this;
  engine().Context<ShellLinks>().lobby = this;
  sceneStart_ = engine().clock().time();
  // A lobby opens with its login controls free: no login runs across a lobby
  // load, and a grey-out left from the last one would lock the new view.
  if (LobbyLogin* l = Roads()) {
    l->ReleaseLoginControls();
    l->Updating = false;
  }
}

void MainMenuManager::OnActivate() {
  // A coin video closed without its reward closes the wait popup.
  if (adSkippedListener_ == 0)
    adSkippedListener_ = engine().Context<GameEvents>().OnAddSkipped.Add([this] { CloseLoadAdPopUp(); });
}

// The listener captures this object, so it has to go whenever the object is switched off. Setting
// the id back to 0 lets OnActivate register again.
void MainMenuManager::OnDeactivate() {
  if (adSkippedListener_ != 0) engine().Context<GameEvents>().OnAddSkipped.Remove(adSkippedListener_);
  adSkippedListener_ = 0;
}

void MainMenuManager::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // Cleared only while it still points here: if another lobby has registered itself in the
  // meantime, its pointer must survive the removal of this one.
  if (s.Instance == this) s.Instance = nullptr;
  ShellLinks& links = engine().Context<ShellLinks>();
  if (links.lobby == this) links.lobby = nullptr;
}

// The blocks below run in order and a later one may replace the view an earlier one chose, so the
// last matching condition decides what the player sees. Flags such as connectionLosted, gameWon
// and isCameFromGame are used up here, so that they act on one lobby start only.
void MainMenuManager::OnFirstFrame() {
  Engine& e = engine();
  GameManager* manager = GameManager::instance(e);
  GameManager::Statics& app = GameManager::statics(e);
  GlobalInfo& info = e.Context<GlobalInfo>();
  const ShellLinks& links = e.Context<ShellLinks>();
  // The practice button waits for the one-ball tutorial. Read here rather than
  // when created: on the first lobby of a run the app object starts in the same frame.
  if (PracticeMode != nullptr)
    PracticeMode->object().SetActive(manager != nullptr && manager->isOnePlayerTutorialShown);

  // The play panel is made shown (its tiers reset as the lobby loads); the lobby opens without it.
  Show(play1vs1Panel, false);
  // leaveRoom is a callable that may be unset, hence the test before the call. The game type then
  // stays None until a play panel or practice sets it.
  if (app.loggedIn && links.leaveRoom) links.leaveRoom();
  info.game_type = static_cast<int32_t>(GameType::None);
  // connectionLosted is read before the next line clears it: after a lost connection this start
  // skips the logged-in view, and the following one does not.
  if (!app.connectionLosted && app.loggedIn) openSceneAndPopUP(scene::loggedIn, popUp::idle);
  app.connectionLosted = false;
  // With services present the login view stays hidden while the silent sign-in is tried; without
  // them it is shown at once.
  if (app.status == 0) {
    Show(MMLogin_, false);
    if (LobbyLogin* l = Roads()) {
      l->SilentSignIn();
    } else {
      // Without a game server there is nothing to sign in to: the login view.
      openSceneAndPopUP(scene::login, popUp::idle);
    }
  }
  e.Context<Statics>().Instance = this;
  // Called once for each lobby. Listen adds to the listeners already there, so a second call would
  // run most handlers twice for one press.
  WireButtons();

  Show(getFreeRewardObj, false);
  Show(tapToViewProfileAndSetting, false);
  if (manager != nullptr && manager->tutorialFinished) {
    Show(getFreeRewardObj, true);
    Show(tapToViewProfileAndSetting, true);
  }
  // A missing manager counts as a tutorial not yet shown: the arrows point at the play buttons,
  // and tournament, friends and shop take no press.
  const bool tutorialShown = manager != nullptr && manager->isTutorialShown;
  Show(arrowPlay, !tutorialShown);
  Show(arrowPlayV1V, !tutorialShown);
  if (!tutorialShown) {
    SetInteractable(tournamentButton, false);
    SetInteractable(withFriendsButton, false);
    SetInteractable(shopButton, false);
  }
  // A road whose scene this build does not hold takes no press: a press would
  // leave the player under a loading cover that never lifts.
  if (!e.HasScene("Game0")) {
    SetInteractable(PracticeMode, false);
    SetInteractable(play1vs1, false);
  }
  if (!e.HasScene("ChartScene")) SetInteractable(tournamentButton, false);

  // Notices a match queued show when the lobby starts logged in.
  NotificationListener& notices = e.Context<NotificationListener>();
  // ClosePopUps has to come before OpenPopup. Its routine closes the first shown popup it finds,
  // and the notification popup would be a candidate itself if it were opened first.
  if (app.loggedIn && notices.newNotification) {
    ClosePopUps();
    ShowAll(hiddableObjects, false);
    OpenPopup(notificationPopUp, nullptr);
    if (AudioSoucesManager* a = AudioSoucesManager::Instance(e)) a->PlayAchivmentGainAudio();
    NotificationPanel* panel = NotificationPanel::instance(e);
    const bool fresh = notices.newNotification;
    notices.Check();
    if (panel != nullptr && !notices.ArList.empty()) {
      panel->Archievments = notices.ArList;
      // The coin rain reads the flag that Check cleared.
      notices.newNotification = fresh;
      // The flag is raised only for the length of this call. Left raised, it would open the same
      // popup again at the next logged-in start.
      panel->ShowArchievments(true);
      notices.newNotification = false;
    }
  }

  // A win is used up whether or not the prompt appears. The prompt comes when the win count is a
  // multiple of winCountToShowWinPopup, for a nickname without the "Rated" key that GoToPlaystore
  // writes.
  if (manager != nullptr && manager->gameWon) {
    manager->gameWon = false;
    const bool rated = e.prefs().HasKey("Rated" + info.myProfile.Nickname);
    if (app.loggedIn && info.winCnt % DefaultValueForGame::winCountToShowWinPopup == 0 && !rated) OpenRatingPopup();
  }

  // Pivot and both anchors share one point, so a zero offset lays that point of the button on the
  // same point of its parent: the middle of the right edge on 16:9 screens, the middle of a
  // horizontal edge on others.
  if (fortuneWheelButton != nullptr) {
    LayoutRect& r = fortuneWheelButton->rect();
    const Vec2 corner = screen16x9 ? Vec2{1, 0.5f} : Vec2{0.5f, 0};
    r.pivot = r.anchorFrom = r.anchorTo = corner;
    r.offset = {0, 0};
  }

  // After the one-ball tutorial the player stays on the logged-in view; after another match the
  // one-against-one panel opens again. The handler is used for that, so this also plays the click
  // sound and sets the game type.
  if (manager != nullptr && manager->isCameFromGame && manager->isTutorialShown) {
    manager->isCameFromGame = false;
    openSceneAndPopUP(scene::loggedIn, popUp::idle);
    if (manager->isPlayingOneBallTutorial) manager->isPlayingOneBallTutorial = false;
    else handlePlay1v1Clicked();
  }
  // Back from practice that began on the login view. A player who is logged
  // in stays on the logged-in view: the flag alone would show the login view
  // to a logged-in player after any practice match.
  if (e.Context<DefaultValueForGame>().isPRacticeMode && !app.loggedIn) openSceneAndPopUP(scene::login, popUp::idle);
  SetForRealPlayer();
}

void MainMenuManager::WireButtons() {
  // Pairs a button with a member function, so that one loop wires them all and skips the buttons
  // this scene does not have.
  struct Wire {
    Button* button;
    void (MainMenuManager::*handler)();
  };
  const Wire wires[] = {
      {PracticeMode, &MainMenuManager::handlePracticeModeClicked},
      {PlayAsGuest, &MainMenuManager::handlePlayAsGuestClicked},
      {MainMenuLogin, &MainMenuManager::handleMainMenuLoginClicked},
      {Login, &MainMenuManager::handleLoginClicked},
      {m_AppleLogiin, &MainMenuManager::OnAppleLoginClicked},
      {FbLogin, &MainMenuManager::handleFbLoginClicked},
      {GoogleLogin, &MainMenuManager::handleGoogleLoginClicked},
      {CreateAccount, &MainMenuManager::handleCreateButtonClicked},
      {forgetButton, &MainMenuManager::handleForgotClicked},
      {recoverButton, &MainMenuManager::handleResetClicked},
      {openProfileButton, &MainMenuManager::handleProfileClicked},
      {notificationButton, &MainMenuManager::handleNotificationClicked},
      {shopButton, &MainMenuManager::handleOpenShopPopUp},
      {addCash, &MainMenuManager::handleOpenShopCash},
      {addCoin, &MainMenuManager::handleOpenShopCoins},
      {withFriendsButton, &MainMenuManager::handleWithFriendsClicked},
      {play1vs1, &MainMenuManager::handlePlay1v1Clicked},
      {backToMainMenu, &MainMenuManager::handleBackClicked},
      {tournamentButton, &MainMenuManager::handleTournamentButtonClicked},
  };
  // The Apple button's earlier listeners go first (it is the only one wired twice in the scene's life).
  if (m_AppleLogiin != nullptr) m_AppleLogiin->onClick.RemoveAllListeners();
  for (const Wire& w : wires) {
    if (w.button == nullptr) continue;
    // The listener outlives the local table, so it captures its own copy of the function pointer.
    auto handler = w.handler;
    w.button->onClick.Listen([this, handler] { (this->*handler)(); });
  }
  // Three login buttons stand 150 units apart: Facebook at 150, Google at 0 and guest at -150. The
  // Apple button is wired but hidden.
  if (GoogleLogin != nullptr) {
    GoogleLogin->object().SetActive(true);
    GoogleLogin->object().rect().offset = {0, 0};
  }
  if (m_AppleLogiin != nullptr) m_AppleLogiin->object().SetActive(false);
  if (FbLogin != nullptr) FbLogin->object().rect().offset = {0, 150};
  if (PlayAsGuest != nullptr) PlayAsGuest->object().rect().offset = {0, -150};
}

// ---- Views -------------------------------------------------------------------------------

void MainMenuManager::openSceneAndPopUP(scene view, popUp popup) {
  // Any view other than login takes the second branch. That branch clears both the updating
  // overlay and the road's Updating flag, so the next MirrorLoginState finds them in agreement and
  // does not bring the overlay back.
  if (view == scene::login) {
    Show(MMLogin_, true);
    Show(MMLoggedIN_, false);
    Show(friendChallangeRequest, false);
    Show(firendUi, false);
  } else {
    Show(MMLogin_, false);
    Show(Updating_, false);
    if (LobbyLogin* l = Roads()) l->Updating = false;
    Show(MMLoggedIN_, true);
    Show(friendChallangeRequest, true);
    Show(firendUi, true);
  }
  // Old popups are closed before the switch, because the handlers below open new ones. For idle,
  // and for values without a case, the view is left without a popup.
  ClosePopUps();
  switch (popup) {
    case popUp::mainMenuLogin: handleMainMenuLoginClicked(); break;
    case popUp::forgot: handleForgotClicked(); break;
    case popUp::register_: handleCreateButtonClicked(); break;
    default: break;
  }
}

// The object is activated before its animations are started. Both are optional: a PopUpAnimator
// grows the popup, and an Animator is driven by its "State" number, where 1 opens and 2 closes.
void MainMenuManager::OpenPopup(SceneObject* popup, Animator* animator) {
  if (popup == nullptr) return;
  popup->SetActive(true);
  if (PopUpAnimator* grow = popup->Get<PopUpAnimator>()) grow->AnimateOut();
  if (animator != nullptr) animator->SetInteger("State", 1);
}

// Fills the field on first use, so the lookup is done once for each popup that has an Animator. A
// popup without one is searched again at each call and gives null.
Animator* MainMenuManager::AnimatorOf(Animator*& field, SceneObject* popup) {
  if (field == nullptr && popup != nullptr) field = popup->Get<Animator>();
  return field;
}

// Besides starting the routine, this puts the canvas back into overlay mode, which ends a running
// coin effect's camera mode early, and leaves the single-shop state that the cash and coin buttons
// set.
void MainMenuManager::ClosePopUps() {
  StartRoutine(ClosePopUpsRoutine());
  if (menuCanvas != nullptr) menuCanvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  OnlyOneShop = false;
}

// Closes at most one popup a run, the first shown in the order of the chain below; the sign-in
// spinner is handled apart and goes as well. Login, create-account, forgot-password and profile
// stay active for kCloseSeconds so that their closing animation can play, while the shop, the
// notices and the not-enough panel vanish at once.
Routine MainMenuManager::ClosePopUpsRoutine() {
  if (Shown(socialSigninAnimation)) {
    Show(socialSigninAnimation, false);
    if (LobbyLogin* l = Roads()) l->socialSigninAnimation = false;
  }
  LobbyLogin* l = Roads();
  if (Shown(loginPopUp)) {
    if (l != nullptr) l->loginPopUpShown = false;
    // The login and forgot-password popups play their closing animation on 16:9 screens only; on
    // others they just stay for the same wait and are then hidden.
    if (screen16x9 && AnimatorOf(loginPopUpAnimator, loginPopUp)) loginPopUpAnimator->SetInteger("State", 2);
    // The pointer is copied before the wait, so the popup hidden afterwards is the one that was
    // closing.
    SceneObject* popup = loginPopUp;
    co_await Wait(kCloseSeconds);
    Show(popup, false);
  } else if (Shown(createAccountPopUp)) {
    if (l != nullptr) l->createAccountPopUpShown = false;
    if (AnimatorOf(createAccountAnimator, createAccountPopUp)) createAccountAnimator->SetInteger("State", 2);
    co_await Wait(kCloseSeconds);
    Show(createAccountPopUp, false);
  } else if (Shown(forgotPopUp)) {
    if (l != nullptr) l->forgotPopUpShown = false;
    if (screen16x9 && AnimatorOf(forgetPopUpAnimator, forgotPopUp)) forgetPopUpAnimator->SetInteger("State", 2);
    co_await Wait(kCloseSeconds);
    Show(forgotPopUp, false);
  } else if (Shown(profilePopUp)) {
    // What the popup had covered comes back before the wait, so it is already there while the
    // popup animates out. With the play panel open this includes the bet panel that
    // handleProfileClicked hid.
    ShowAll(hiddableObjects, true);
    if (AnimatorOf(profilePopUpAnimator, profilePopUp)) profilePopUpAnimator->SetInteger("State", 2);
    if (PlayPanelOpen()) ShowAll(shop1Vs1HideObjects, true);
    co_await Wait(kCloseSeconds);
    Show(profilePopUp, false);
    reset_Tropys();
  } else if (Shown(shopPopUp)) {
    Show(shopPopUp, false);
    ShowAll(shopHideObjects, true);
    Show(backgrounTrig, false);
    // The objects the shop hid were all shown just above, but the third of them must stay hidden
    // while the play panel is open, so it is switched off again. The size test covers a shorter
    // list.
    if (PlayPanelOpen()) {
      if (shopHideObjects.size() > 2) Show(shopHideObjects[2], false);
      ShowAll(shop1Vs1HideObjects, true);
    }
  } else if (Shown(notificationPopUp)) {
    ShowAll(hiddableObjects, true);
    Show(notificationPopUp, false);
  } else if (notEnoughtPanel != nullptr && Shown(&notEnoughtPanel->object())) {
    notEnoughtPanel->object().SetActive(false);
  }
}

// Closes the named popup whether or not it is shown, where ClosePopUps looks for the one that is.
void MainMenuManager::closeConsretePopup(popUp popup) { StartRoutine(CloseOne(popup)); }

Routine MainMenuManager::CloseOne(popUp popup) {
  SceneObject* target = nullptr;
  Animator* animator = nullptr;
  LobbyLogin* l = Roads();
  switch (popup) {
    case popUp::mainMenuLogin:
      target = loginPopUp, animator = AnimatorOf(loginPopUpAnimator, loginPopUp);
      // The flag on the road's side is cleared before the wait, so the road counts the popup as
      // closed while it is still animating out.
      if (l != nullptr) l->loginPopUpShown = false;
      break;
    case popUp::forgot:
      target = forgotPopUp, animator = AnimatorOf(forgetPopUpAnimator, forgotPopUp);
      if (l != nullptr) l->forgotPopUpShown = false;
      break;
    case popUp::register_:
      target = createAccountPopUp, animator = AnimatorOf(createAccountAnimator, createAccountPopUp);
      if (l != nullptr) l->createAccountPopUpShown = false;
      break;
    case popUp::profile:
      ShowAll(hiddableObjects, true);
      target = profilePopUp, animator = AnimatorOf(profilePopUpAnimator, profilePopUp);
      break;
    case popUp::notEnough:
      if (notEnoughtPanel != nullptr) notEnoughtPanel->object().SetActive(false);
      co_return;
    // Neither value has a target here. The shop is closed by ClosePopUps, which also brings back
    // the objects it hid.
    case popUp::idle:
    case popUp::shop:
      co_return;
  }
  if (animator != nullptr) animator->SetInteger("State", 2);
  co_await Wait(kCloseSeconds);
  Show(target, false);
}

// The argument is turned round: true hides the three parts of the logged-in view, false shows
// them.
void MainMenuManager::HideViews(bool hide) {
  Show(MMLoggedIN_, !hide);
  Show(friendChallangeRequest, !hide);
  Show(firendUi, !hide);
}

// ---- Popups of the logged-in view ------------------------------------------------------------

void MainMenuManager::handleProfileClicked() {
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlaySecondaryButtonClick();
  // Comes before OpenPopup for the reason that the closing routine goes by what is shown: a
  // profile popup opened earlier could be closed by its own click.
  ClosePopUps();
  ShowAll(hiddableObjects, false);
  Show(tapToViewProfileAndSetting, false);
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  if (profileNickname != nullptr) profileNickname->text = info.myProfile.Nickname;
  if (profileLevel != nullptr) profileLevel->text = "Level " + std::to_string(info.myProfile.level);
  // A negative level has no star and leaves the image as it was. Stars run from 0 to 11, so
  // starsForLevels must hold at least 12 sprites.
  if (profileStar != nullptr) {
    if (auto star = GetStarDependOnLevel(info.myProfile.level))
      if (Image* image = profileStar->Get<Image>()) image->sprite = starsForLevels[static_cast<size_t>(*star)];
  }
  OpenPopup(profilePopUp, AnimatorOf(profilePopUpAnimator, profilePopUp));
  // With the play panel open, this list also holds the bet panel that OpenPlayPanel added, so the
  // cards do not show through the profile.
  if (PlayPanelOpen()) ShowAll(shop1Vs1HideObjects, false);
}

void MainMenuManager::handleNotificationClicked() {
  Click();
  ClosePopUps();
  ShowAll(hiddableObjects, false);
  OpenPopup(notificationPopUp, nullptr);
  // Passes the opposite of the panel's current state, so repeated presses switch the list on and
  // off.
  if (NotificationPanel* panel = NotificationPanel::instance(engine())) panel->ShowArchievments(!panel->archivmentsShown);
}

// Closing also counts as having read the notices: the queue is emptied, so they are not shown
// again, and the coins are switched off.
void MainMenuManager::handleNotificationClose() {
  ClosePopUps();
  engine().Context<NotificationListener>().ClearAll();
  if (NotificationPanel* panel = NotificationPanel::instance(engine())) panel->DisableCoins();
}

// Common end of the three shop buttons. The popup is activated before its ShopScene is told the
// page, and the page name is also left in GlobalInfo for other readers. ClosePopUps brings back
// what is hidden here.
void MainMenuManager::OpenShopOn(const std::string& page) {
  Show(backgrounTrig, true);
  ShowAll(shopHideObjects, false);
  OpenPopup(shopPopUp, nullptr);
  engine().Context<GlobalInfo>().ShopTabName = page;
  if (shopPage != nullptr) shopPage->text = page;
  if (ShopScene* shop = shopPopUp != nullptr ? shopPopUp->Get<ShopScene>() : nullptr) shop->TabClick(page);
  if (PlayPanelOpen()) ShowAll(shop1Vs1HideObjects, false);
}

void MainMenuManager::handleOpenShopPopUp() {
  Click();
  // MirrorLoginState refreshes this flag from the road at the end of each frame, so it tells the
  // state of the last heartbeat, not the result of a new check.
  if (!dbServerConnected) {
    if (GameManager* manager = GameManager::instance(engine())) manager->PopupMessage(kNoConnection);
    return;
  }
  OpenShopOn("Tabs");
}

void MainMenuManager::handleOpenShopCash() {
  Show(shopBackButton, true);
  // Marks a shop opened for a single page, together with the back button. It stays set until
  // ClosePopUps clears it.
  OnlyOneShop = true;
  Click();
  OpenShopOn("Cash");
}

void MainMenuManager::handleOpenShopCoins() {
  Show(shopBackButton, true);
  OnlyOneShop = true;
  Click();
  OpenShopOn("Coins");
}

void MainMenuManager::openShopTab(NotEnoughType type) {
  // Any type except noCash leads to the coins page.
  if (type != NotEnoughType::noCash) handleOpenShopCoins();
  else handleOpenShopCash();
}

void MainMenuManager::handleWithFriendsClicked() {
  if (menuCanvas != nullptr) menuCanvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  // closeFriendPopup shows the same list again, so the two methods must keep using one list.
  ShowAll(withFriendsHideObjects, false);
  Click();
  Show(withFriendsPanel, true);
}

void MainMenuManager::closeFriendPopup() {
  ShowAll(withFriendsHideObjects, true);
  Show(withFriendsPanel, false);
}

void MainMenuManager::OpenNotEnoughtPanel(NotEnoughType type) {
  if (notEnoughtPanel == nullptr) return;
  notEnoughtPanel->object().SetActive(true);
  notEnoughtPanel->SetPopUp(static_cast<int>(type));
}

void MainMenuManager::OpenFortuneWheel() {
  if (spinWheelManager != nullptr) {
    spinWheelManager->OpenSpinWheel();
  } else {
    engine().log().Info("lobby: no prize wheel in this scene");
  }
}

void MainMenuManager::CloseCurrentMetaPopup() {
  // The timed info popups close themselves through their own manager when it is present.
  engine().log().Debug("lobby: no timed info popup to close");
}

// ---- Per frame ---------------------------------------------------------------------------------

void MainMenuManager::OnFrameEnd() {
  Engine& e = engine();
  const GlobalInfo& info = e.Context<GlobalInfo>();
  // Written from GlobalInfo in each frame, so a balance changed anywhere shows without a
  // notification.
  if (cashAmount != nullptr) cashAmount->text = normalizeMoney(std::to_string(info.cash));
  if (CoinAmount != nullptr) {
    CoinAmount->text = normalizeMoney(std::to_string(info.coin));
    // The length includes the apostrophes: 1234567 is shown as 1'234'567 and counts 9. The cash
    // group is moved by this length to make room for a longer coin text.
    count = static_cast<float>(CoinAmount->text.size());
    if (cashObject != nullptr) cashObject->rect().offset = {CashGroupX(count), -25};
  }
#ifndef NDEBUG
  // The developer's coin key: debug builds only, and never while a field takes typing.
  const UiEventSystem& ui = e.Context<UiEventSystem>();
  if (ui.KeyPressedThisFrame(UiEventSystem::KeyPress::F) && ui.FocusedField() == nullptr) {
    if (AccountServices* s = e.Context<AccountHub>().services.get())
      s->net().SendMsg(std::make_unique<UserManager::AddCoin>(s->context(), 50, 0));
  }
#endif
  // Time since this lobby was created, not since the app started. The badges below are looked at
  // about once a second, which spares the preference and manager lookups in the frames between.
  const float sceneTime = e.clock().time() - sceneStart_;
  if (sceneTime - lastTime > 1.0f) {
    CheckActivaAward();
    if (spinAvailableCountText != nullptr && spinAvailableCountText->object().parent() != nullptr)
      Show(spinAvailableCountText->object().parent(), info.myProfile.FreeSpin);
    lastTime = sceneTime;
  }
  if (nicknameText != nullptr) nicknameText->text = info.myProfile.Nickname;
  MirrorLoginState();
}

// Runs at the end of each frame, and also straight after most login handlers, so that a grey-out
// or spinner appears with the click and not a step later.
void MainMenuManager::MirrorLoginState() {
  LobbyLogin* l = Roads();
  if (l == nullptr) return;
  // Each flag meets its object: a change on the road's side shows or hides
  // the object; an object shown or hidden from elsewhere (the OK dialog hides
  // the overlay) carries back into the flag, so the next change is seen.
  auto sync = [](bool& flag, bool& last, SceneObject* object) {
    if (object == nullptr) return;
    // Example: the road sets the flag to true while last is false, so the object is shown and last
    // becomes true. The OK dialog then hides the object; flag and last agree but the object does
    // not, so the flag drops to false. When the road sets true again, it differs from last and is
    // shown. If both sides change between two calls, the road's flag wins.
    if (flag != last) {
      object->SetActive(flag);
    } else if (object->activeFlag() != flag) {
      flag = object->activeFlag();
    }
    last = flag;
  };
  sync(l->loginGrayOut, mirror_.grayOut, loginGrayOut_);
  sync(l->socialSigninAnimation, mirror_.spinner, socialSigninAnimation);
  sync(l->Updating, mirror_.updating, Updating_);
  // These two values go one way only, from the road to the lobby; a change made on this side is
  // overwritten at the next call.
  if (Login != nullptr) Login->interactable = l->loginInteractable;
  // The presence heartbeat's outcome, as the road keeps it.
  dbServerConnected = l->dbServerConnected;
}

void MainMenuManager::CheckActivaAward() {
  // The gifts that can be claimed and the coin videos left today; without both managers the count is 0.
  FreeCashManager* cash = FreeCashManager::instance(engine());
  FreeCoinManagerNew* coin = FreeCoinManagerNew::instance(engine());
  // Reaches 3 at most: one for each claimable gift and one for coin videos, however many of those
  // are left.
  int awards = 0;
  if (cash != nullptr && coin != nullptr) {
    awards = (cash->countdown.Claimable() ? 1 : 0) + (coin->countdown.Claimable() ? 1 : 0) +
             (engine().prefs().GetInt(std::string(DefaultValueForGame::prefs_currentLimit), 0) > 0 ? 1 : 0);
  }
  if (activeAwards == nullptr) return;
  activeAwards->text = std::to_string(awards);
  // At 0 the parent is hidden, so the whole badge disappears and not just its number.
  if (awards <= 0 && activeAwards->object().parent() != nullptr) Show(activeAwards->object().parent(), false);
}

// ---- Rating prompt, community chat, video overlay ---------------------------------------------

void MainMenuManager::OpenRatingPopup() {
  Show(ratingSystem, true);
  Show(ratingPopupEnjoying, true);
}

// Takes the place of the first question and chooses the Android wording over the iOS one.
void MainMenuManager::OpenRatingPopupIFYes() {
  Show(ratingPopupEnjoying, false);
  Show(ratingSystem, true);
  Show(ratingPopupyes, true);
  Show(androidRateText, true);
  Show(iosRatePlay, false);
}

void MainMenuManager::OpenRatingPopupFeedback() {
  Show(ratingSystem, true);
  Show(ratingPopupFeedback, true);
}

// Hides the frame and its three pages, so it works from whichever page is open.
void MainMenuManager::CloseRatingPopups() {
  Show(ratingSystem, false);
  Show(ratingPopupEnjoying, false);
  Show(ratingPopupyes, false);
  Show(ratingPopupFeedback, false);
}

// The report goes out first and the store page opens next. The "Rated" key is then written for
// this nickname, whatever OpenLink returns, and saved at once; OnFirstFrame reads it and stops
// prompting.
void MainMenuManager::GoToPlaystore() {
  if (const auto& sendRatings = engine().Context<ShellLinks>().sendRatings) sendRatings();
  OpenLink(engine(), "market://details?id=" + appIdentifier);
  engine().prefs().SetString("Rated" + engine().Context<GlobalInfo>().myProfile.Nickname, "Done");
  engine().prefs().Save();
}

void MainMenuManager::SendFeedBack() {
  // With no address configured the button does nothing.
  if (!supportMailAddress.empty()) OpenLink(engine(), "mailto:" + supportMailAddress);
}

void MainMenuManager::ShowDiscordPopup() {
  Show(m_DiscordPannel, true);
  // The cross-promotion record of the promotion data decides the download button.
  const GetLinksFromWeb* promotions = GetLinksFromWeb::instance(engine());
  // Without promotion data the download button stays hidden.
  const bool download = promotions != nullptr && promotions->vantreal.Downloadbutton > 0;
  if (m_DownloadButton != nullptr) m_DownloadButton->object().SetActive(download);
}

void MainMenuManager::DiscordCloseButton() { Show(m_DiscordPannel, false); }

void MainMenuManager::DiscordButton() {
  Show(m_DiscordPannel, false);
  if (!discordInviteLink.empty()) OpenLink(engine(), discordInviteLink);
}

void MainMenuManager::GameLinkButton() {
  if (const GetLinksFromWeb* promotions = GetLinksFromWeb::instance(engine()))
    OpenLink(engine(), promotions->vantreal.ANDLink);
  Show(m_DiscordPannel, false);
}

// The overlay has two faces under one parent. This method and ShowNotAvailable each set both
// faces, so one is shown and the other hidden whatever came before.
void MainMenuManager::ShowLoadAd() {
  Show(LoadadObj, true);
  Show(loadingVideoObj, true);
  Show(videoNotAvailable, false);
}

void MainMenuManager::ShowNotAvailable() {
  Show(LoadadObj, true);
  Show(loadingVideoObj, false);
  Show(videoNotAvailable, true);
}

// Reached from the lobby itself and from the skipped-video event that OnActivate listens to. The
// loading process is stopped as well, since hiding the overlay alone would leave it running.
void MainMenuManager::CloseLoadAdPopUp() {
  Show(LoadadObj, false);
  if (MultipleAdLoadManager* coins = MultipleAdLoadManager::instance(engine())) coins->StopProcess();
}

void MainMenuManager::ChangeCameraForCoinEffect() { StartRoutine(CameraForCoinEffect()); }

// Camera mode lasts two seconds. The canvas is tested again after the wait, and ClosePopUps or a
// play button may have set overlay mode earlier, in which case the last step changes nothing.
Routine MainMenuManager::CameraForCoinEffect() {
  engine().log().Info("Change camera");
  if (menuCanvas != nullptr) menuCanvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  co_await Wait(2.0f);
  if (menuCanvas != nullptr) menuCanvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
}

void MainMenuManager::ShowGetCoinsPopup() {
  Show(getCoinsPopup, true);
  // OnFirstFrame shows the free-reward hint only while tutorialFinished is set, so clearing it
  // keeps the hint from coming back with the next lobby.
  if (GameManager* manager = GameManager::instance(engine())) manager->tutorialFinished = false;
  Show(getFreeRewardObj, false);
}

void MainMenuManager::CloseGetCoinsPopUp() { Show(getCoinsPopup, false); }

// Copies the switch into the manager, and is called at the end of OnFirstFrame so the two agree
// from the start. Without a switch the manager keeps its value.
void MainMenuManager::SetForRealPlayer() {
  if (isForRealPlayerToggle == nullptr) return;
  if (GameManager* manager = GameManager::instance(engine())) manager->isMyRoom = isForRealPlayerToggle->isOn();
}

void MainMenuManager::reset_Tropys() {
  if (trophyContainer != nullptr) trophyContainer->rect().offset.y = kTrophyListY;
}

void MainMenuManager::reset_Friends(int friends) {
  // The offset grows with the list: 10 friends give -75.
  if (friendsContainer != nullptr) friendsContainer->rect().offset.y = static_cast<float>(friends) * -7.5f;
}

// ---- The login roads ----------------------------------------------------------------------------

void MainMenuManager::handleMainMenuLoginClicked() {
  LobbyLogin* l = Roads();
  if (l == nullptr) return;
  // Called before the widgets are filled, so they show what the road holds after its own handling.
  // The fill uses the calls without notification, so it does not set off the change listeners as
  // typing would.
  l->handleMainMenuLoginClicked();
  if (RememberMe != nullptr) RememberMe->SetIsOnWithoutNotify(l->RememberMe);
  if (LoginEmail != nullptr) LoginEmail->SetTextWithoutNotify(l->LoginEmail);
  if (LoginPassword != nullptr) LoginPassword->SetTextWithoutNotify(l->LoginPassword);
  OpenPopup(loginPopUp, AnimatorOf(loginPopUpAnimator, loginPopUp));
}

void MainMenuManager::handleLoginClicked() {
  LobbyLogin* l = Roads();
  if (l == nullptr) return;
  // The road works on its own copies, so these must be filled before its handler runs. A missing
  // field counts as empty text and a missing switch as off.
  l->LoginEmail = LoginEmail != nullptr ? LoginEmail->text() : "";
  l->LoginPassword = LoginPassword != nullptr ? LoginPassword->text() : "";
  l->RememberMe = RememberMe != nullptr && RememberMe->isOn();
  l->handleLoginClicked();
  MirrorLoginState();
}

void MainMenuManager::handlePlayAsGuestClicked() {
  if (LobbyLogin* l = Roads()) l->handlePlayAsGuestClicked();
  MirrorLoginState();
}

void MainMenuManager::handleCreateButtonClicked() {
  LobbyLogin* l = Roads();
  if (l == nullptr) return;
  l->handleCreateButtonClicked();
  OpenPopup(createAccountPopUp, AnimatorOf(createAccountAnimator, createAccountPopUp));
}

void MainMenuManager::handleForgotClicked() {
  LobbyLogin* l = Roads();
  if (l == nullptr) return;
  l->handleForgotClicked();
  // The suggested address comes from the road's LoginEmail, not from what is currently typed in
  // the login popup.
  if (ForgotEmail != nullptr) ForgotEmail->SetTextWithoutNotify(l->LoginEmail);
  OpenPopup(forgotPopUp, AnimatorOf(forgetPopUpAnimator, forgotPopUp));
}

void MainMenuManager::handleResetClicked() {
  LobbyLogin* l = Roads();
  if (l == nullptr) return;
  // Copied before the call, as in handleLoginClicked, because the road reads its own field.
  l->ForgotEmail = ForgotEmail != nullptr ? ForgotEmail->text() : "";
  l->handleResetClicked();
}

void MainMenuManager::handleLogoutClicked() {
  if (LobbyLogin* l = Roads()) l->handleLogoutClicked();
}

void MainMenuManager::ReLogin() {
  if (LobbyLogin* l = Roads()) l->ReLogin();
  MirrorLoginState();
}

void MainMenuManager::handleFbLoginClicked() {
  if (LobbyLogin* l = Roads()) l->handleFbLoginClicked();
  MirrorLoginState();
}

void MainMenuManager::handleGoogleLoginClicked() {
  if (LobbyLogin* l = Roads()) l->handleGoogleLoginClicked();
  MirrorLoginState();
}

void MainMenuManager::OnAppleLoginClicked() {
  if (LobbyLogin* l = Roads()) l->OnAppleLoginClicked();
  MirrorLoginState();
}

// ---- The play panels ----------------------------------------------------------------------------

bool MainMenuManager::PlayPanelOpen() const { return Shown(play1vs1Panel); }

// Both play buttons end here; the argument picks the carousel, the bet panel, the game type and
// the decoration. The hidden parts come back through handleBackClicked.
void MainMenuManager::OpenPlayPanel(bool tournament) {
  Engine& e = engine();
  if (menuCanvas != nullptr) menuCanvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  GlobalInfo& info = e.Context<GlobalInfo>();
  const int tier = StakeTables::StartingTier(tournament, info.coin, info.myProfile.level);
  ScrollSnap* carousel = tournament ? tournamentscrollsnap : onevonePlayerScrollsnap;
  // Tiers count from 1 and carousel cards from 0, so tier 3 starts on card 2. This is set before
  // the carousel is shown; one that is already active is moved by JumpToScreen below.
  if (carousel != nullptr) carousel->startingScreen = tier - 1;
  Click();
  // The logged-in view is hidden while the panels are exchanged and shown again by the last line,
  // so it ends visible together with the play panel.
  HideViews(true);
  info.game_type = static_cast<int32_t>(tournament ? GameType::Tournament : GameType::Player1Vs1);
  SceneObject* panel = tournament ? tournamentBetPanel : betPanel;
  // The bet panel joins the list that the profile popup and the shop hide and bring back. The
  // search keeps a second opening without a press on back from adding it twice.
  if (panel != nullptr && std::find(shop1Vs1HideObjects.begin(), shop1Vs1HideObjects.end(), panel) == shop1Vs1HideObjects.end())
    shop1Vs1HideObjects.push_back(panel);
  Show(TableImage, false);
  ShowAll(play1v1ObjectsHide, false);
  Show(cities, !tournament);
  Show(cups, tournament);
  // The carousel of the mode is the one shown; it jumps to its starting card as it is shown.
  Show(betPanel, !tournament);
  Show(tournamentBetPanel, tournament);
  if (carousel != nullptr && carousel->object().isActive()) carousel->JumpToScreen(tier - 1);
  Show(play1vs1Panel, true);
  HideViews(false);
}

void MainMenuManager::handlePlay1v1Clicked() { OpenPlayPanel(false); }

void MainMenuManager::handleTournamentButtonClicked() { OpenPlayPanel(true); }

void MainMenuManager::handleBackClicked() {
  // Undoes what OpenPlayPanel added to the list. Both panels are dropped without asking which mode
  // was open, since removing one that is not in the list changes nothing.
  auto drop = [this](SceneObject* o) {
    shop1Vs1HideObjects.erase(std::remove(shop1Vs1HideObjects.begin(), shop1Vs1HideObjects.end(), o),
                              shop1Vs1HideObjects.end());
  };
  drop(betPanel);
  drop(tournamentBetPanel);
  Click();
  Show(TableImage, true);
  // Objects with "SmallPromo" in their name are kept hidden on the way back, so renaming one in
  // the scene changes what is shown here.
  for (SceneObject* o : play1v1ObjectsHide)
    if (o != nullptr) Show(o, o->name.find("SmallPromo") == std::string::npos);
  Show(play1vs1Panel, false);
  Show(tournamentPanel, false);
}

void MainMenuManager::handlePracticeModeClicked() {
  Engine& e = engine();
  Click();
  GlobalInfo& info = e.Context<GlobalInfo>();
  UserData& templates = e.Context<UserData>();
  // A first template with maxPoint 0 is taken as a table not filled yet, so Init runs on the first
  // practice and is skipped once the table is filled.
  if (templates.user[0].maxPoint == 0) templates.Init();
  // Seeded from the clock, so presses at different times draw different sequences. The same
  // generator serves both profiles, which keeps the opponent's draw from repeating the player's.
  std::mt19937 random{static_cast<uint32_t>(e.clock().micros()) ^ 0x9e3779b9u};
  // A made-up profile stands in for a player who is not logged in. A logged-in
  // player keeps the own one: it carries the user id every later request is
  // sent for, and the lobby shows its name and balances.
  if (!GameManager::statics(e).loggedIn) {
    info.myProfile.LoadMainProfileInfoFromID(info, templates, random);
    // Comes after the load, so that the load cannot overwrite it.
    info.myProfile.cue_id = -1;
  }
  // Starts from a blank profile, so nothing of the previous opponent remains.
  info.opponentProfile = Profile();
  info.opponentProfile.LoadMainProfileInfoFromID(info, templates, random);
  info.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  info.bet_index = 1;
  // With an empty list curBet keeps its earlier value, because front() must not be called on an
  // empty container.
  if (!info.pBet_List.empty()) info.curBet = info.pBet_List.front();
  Show(practiceTab, true);
  if (practicePicker != nullptr) practicePicker->Open();
  if (GameManager* manager = GameManager::instance(e)) manager->mGameMode = GameManager::GameMode::EIGHTBALLPOOL;
}

void MainMenuManager::ClosePractice() {
  // The picker is closed while its tab is still active, and the tab is hidden afterwards.
  if (practicePicker != nullptr) practicePicker->Close();
  Show(practiceTab, false);
}

}  // namespace pool
