/*
 * Builds the lobby scene in code, and also the app object with the dialog, the interface sounds
 * and the managers that last for the run. RegisterLobbyScene hands BuildLobby to the engine;
 * BuildLobby makes the root and the MainMenuManager, then calls one builder after another. Each
 * makes its objects and stores pointers to them in the controller, in Game1vs1Play or in a panel's
 * own component. Button callbacks hold references to those components, so these must stay alive
 * and in place as long as the buttons do. Later steps read pointers that earlier ones stored, so
 * the order of the calls matters.
 */
#include "app/lobby_scene.h"

#include <string>
#include <vector>

#include "app/account_services.h"
#include "app/ai_level_manager.h"
#include "app/audio_souces_manager.h"
#include "app/bet_button.h"
#include "app/build_settings.h"
#include "app/dialog_ui.h"
#include "app/game1vs1_play.h"
#include "app/game_manager.h"
#include "app/load_single_ball_game.h"
#include "app/main_menu_manager.h"
#include "app/not_enought_panel.h"
#include "app/popup_animator.h"
#include "app/promo_manager_script.h"
#include "app/purchaser.h"
#include "app/register_view.h"
#include "app/reward_link.h"
#include "app/rewarded_videos.h"
#include "app/screen_parts.h"
#include "app/scroll_snap.h"
#include "app/secondary_lobby_screens.h"
#include "app/settings_screen.h"
#include "app/shop_link.h"
#include "app/social_link.h"
#include "app/stake_match_report.h"
#include "app/stake_tables.h"
#include "app/vs1_ui.h"
#include "engine/engine.h"
#include "engine/text/localize.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "rules/data/bet.h"
#include "server/global_info.h"
#include "services/notification_console.h"
#include "shop/free_spin_handler.h"
#include "shop/notification_panel.h"
#include "shop/prize_wheels.h"
#include "shop/shop_scene.h"
#include "shop/timed_gifts.h"

namespace pool {

namespace {

// The builders below share this palette. MakeButton compares a face with kBlue and kDark by value,
// so a colour changed to equal one of them also turns the text on its buttons light.
constexpr Color kPanel{0.08f, 0.22f, 0.16f, 0.96f};
constexpr Color kPopup{0.06f, 0.16f, 0.12f, 0.99f};
constexpr Color kField{0.95f, 0.95f, 0.95f, 1};
constexpr Color kButton{0.96f, 0.72f, 0.2f, 1};
constexpr Color kBlue{0.26f, 0.4f, 0.7f, 1};
constexpr Color kDark{0.1f, 0.1f, 0.1f, 1};
constexpr Color kLight{1, 1, 1, 1};
constexpr Color kGold{1, 0.85f, 0.3f, 1};
constexpr Color kCover{0, 0, 0, 0.55f};

using screen::FullScreen;
using screen::Label;
using screen::Panel;

// Builds a panel with a Button and a bold text child named "Label". Callers that show a text of
// their own find that child by its name and hide it, so the name must stay. An empty onClick adds
// no listener and leaves the button to be wired later through the returned reference, as
// BuildLobby does for the Settings button.
Button& MakeButton(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at,
                   const std::string& text, std::function<void()> onClick = {}, Color color = kButton,
                   float fontSize = 26) {
  SceneObject& o = Panel(engine, name, parent, size, at, color);
  Button& b = o.Add<Button>();
  if (onClick) b.onClick.Listen(std::move(onClick));
  // Only these two faces get light text. A new dark colour would keep dark text until it is added
  // here.
  const bool darkFace = color == kBlue || color == kDark;
  Text& t = Label(engine, "Label", &o, size, {0, 0}, text, fontSize, darkFace ? kLight : kDark);
  t.bold = true;
  return b;
}

// Builds an input box with two texts on the same spot, one for what is typed and one for the grey
// hint. Both are 24 units narrower than the box, which leaves 12 free on each side, and the typed
// text does not wrap, so a long entry stays on one line.
InputField& Field(Engine& engine, const char* name, SceneObject* parent, Vec2 at, const std::string& hint,
                  InputField::ContentType type) {
  constexpr Vec2 kSize{420, 52};
  SceneObject& o = Panel(engine, name, parent, kSize, at, kField);
  InputField& f = o.Add<InputField>();
  f.contentType = type;
  Text& text = Label(engine, "Text", &o, {kSize.x - 24, kSize.y}, {0, 0}, "", 24, kDark);
  text.alignment = Text::Alignment::MiddleLeft;
  text.wrap = false;
  f.textComponent = &text;
  Text& ph = Label(engine, "Placeholder", &o, {kSize.x - 24, kSize.y}, {0, 0}, hint, 24, {0.5f, 0.5f, 0.5f, 1});
  ph.alignment = Text::Alignment::MiddleLeft;
  f.placeholder = &ph;
  return f;
}

Toggle& CheckBox(Engine& engine, const char* name, SceneObject* parent, Vec2 at, const std::string& text) {
  SceneObject& box = Panel(engine, name, parent, {36, 36}, at, kField);
  Toggle& t = box.Add<Toggle>();
  t.graphic = Panel(engine, "Check", &box, {22, 22}, {0, 0}, kDark).Get<Image>();
  // The mark lets touches through to the box beneath it, which carries the Toggle.
  t.graphic->raycastTarget = false;
  t.SetIsOnWithoutNotify(false);
  // The label is a sibling of the box and is placed by its centre. It is 300 wide, so an offset of
  // 172 puts its left edge 22 from the box's centre, 4 past the box's own edge at 18.
  Text& label = Label(engine, std::string(name) + "Label", parent, {300, 40}, {at.x + 172, at.y}, text, 22);
  label.alignment = Text::Alignment::MiddleLeft;
  return t;
}

// One of the game choice's pair: light grey, yellow while chosen.
Toggle& GameToggle(Engine& engine, const char* name, SceneObject* parent, Vec2 at, const std::string& text,
                   ToggleGroup& group) {
  constexpr Vec2 kSize{200, 64};
  SceneObject& o = Panel(engine, name, parent, kSize, at, {0.7f, 0.7f, 0.7f, 1});
  Toggle& t = o.Add<Toggle>();
  t.group = &group;
  // As large as the button itself, so the grey face is fully covered while the toggle is on. Like
  // the check box's mark it takes no touches.
  t.graphic = Panel(engine, "Chosen", &o, kSize, {0, 0}, kButton).Get<Image>();
  t.graphic->raycastTarget = false;
  t.SetIsOnWithoutNotify(false);
  Label(engine, "Label", &o, kSize, {0, 0}, text, 26, kDark).bold = true;
  return t;
}

/// A popup: a panel that grows in when it opens, with an animator for its "State".
SceneObject& Popup(Engine& engine, const char* name, SceneObject* parent, Vec2 size, const std::string& title) {
  SceneObject& o = Panel(engine, name, parent, size, {0, 0}, kPopup);
  o.Add<PopUpAnimator>();
  o.Add<Animator>();
  // The title's centre lies 40 below the upper edge: a popup 480 high puts it at 480 / 2 - 40 =
  // 200. Content added by the callers has to leave that strip free.
  Label(engine, std::string(name) + "Title", &o, {size.x - 40, 50}, {0, size.y / 2 - 40}, title, 32).bold = true;
  // Every popup is handed back hidden. The callers go on adding children to the inactive object,
  // and whoever opens it has to activate it.
  o.SetActive(false);
  return o;
}

// The row template of the country list, made once per device: it lives for the run.
struct LobbyTemplates {
  // Null until CountryBarTemplate has run once on this engine. The struct sits in the engine's
  // context and not in the scene, so a lobby that is loaded again finds the same template.
  const SceneObject* countryBar = nullptr;
};

const SceneObject& CountryBarTemplate(Engine& engine) {
  LobbyTemplates& t = engine.Context<LobbyTemplates>();
  if (t.countryBar != nullptr) return *t.countryBar;
  SceneObject& bar = engine.CreateTemplate("CountryBar");
  // Anchor and pivot are both the middle of the top edge, so a row's offset counts down from the
  // top of the list's content.
  bar.rect().anchorFrom = bar.rect().anchorTo = {0.5f, 1};
  bar.rect().pivot = {0.5f, 1};
  // Four units less than kRowHeight, so rows set kRowHeight apart keep a gap of 4 between them.
  bar.rect().sizeAdjust = {440, RegisterView::kRowHeight - 4};
  bar.Add<Image>().color = {0.9f, 0.9f, 0.9f, 1};
  countryBarInfo& info = bar.Add<countryBarInfo>();
  info.button = &bar.Add<Button>();
  SceneObject& name = engine.CreateObject("countryName", &bar);
  name.rect().sizeAdjust = {420, RegisterView::kRowHeight - 4};
  info.countryName = &name.Add<Text>();
  info.countryName->fontSize = 22;
  info.countryName->color = kDark;
  info.countryName->alignment = Text::Alignment::MiddleLeft;
  // Stored last, when the row has all its parts, because a pointer that is not null makes later
  // calls return at once.
  t.countryBar = &bar;
  return bar;
}

// ---- The login side --------------------------------------------------------------------------

void BuildLoginView(Engine& engine, SceneObject& views, MainMenuManager& lobby) {
  SceneObject& login = Panel(engine, "MMLogin", &views, {560, 560}, {0, -40}, kPanel);
  lobby.MMLogin_ = &login;
  Label(engine, "LoginTitle", &login, {500, 50}, {0, 235}, "Welcome", 34).bold = true;
  // Placed by the controller at start: Facebook at 150, Google at 0, the guest at -150.
  lobby.FbLogin = &MakeButton(engine, "FbLogin", &login, {440, 60}, {0, 150}, "Log in with Facebook", {}, kBlue);
  lobby.MainMenuLogin = &MakeButton(engine, "MainMenuLogin", &login, {440, 60}, {0, 75}, "Log in with e-mail");
  lobby.GoogleLogin =
      &MakeButton(engine, "GoogleLogin", &login, {440, 60}, {0, 0}, "Sign in with Play Games", {}, kBlue);
  // Lies on the same spot as the Google button, so only one of the two can be of use at a time.
  // That choice is not made here: both are created and both pointers go to the controller.
  lobby.m_AppleLogiin = &MakeButton(engine, "m_AppleLogiin", &login, {440, 60}, {0, 0}, "Sign in with Apple", {}, kDark);
  lobby.CreateAccount = &MakeButton(engine, "CreateAccount", &login, {440, 60}, {0, -75}, "Create Account");
  lobby.PlayAsGuest = &MakeButton(engine, "PlayAsGuest", &login, {440, 60}, {0, -150}, "Play as Guest");
}

void BuildLoginPopups(Engine& engine, SceneObject& root, MainMenuManager& lobby) {
  // The e-mail login.
  SceneObject& popup = Popup(engine, "LoginPopUp", &root, {600, 480}, "Log in");
  lobby.loginPopUp = &popup;
  lobby.LoginEmail = &Field(engine, "LoginEmail", &popup, {0, 110}, "E-mail", InputField::ContentType::EmailAddress);
  lobby.LoginPassword =
      &Field(engine, "LoginPassword", &popup, {0, 45}, "Password", InputField::ContentType::Password);
  lobby.RememberMe = &CheckBox(engine, "RememberMe", &popup, {-192, -15}, "Remember me");
  lobby.Login = &MakeButton(engine, "Login", &popup, {420, 60}, {0, -80}, "Login");
  lobby.forgetButton =
      &MakeButton(engine, "forgetButton", &popup, {260, 44}, {-80, -150}, "Forgot password?", {}, kBlue, 22);
  // The callback refers to the controller, a component of the same root that this popup hangs
  // from. The Back buttons of all three login popups go through ClosePopUps.
  MakeButton(engine, "CloseLogin", &popup, {140, 44}, {140, -150}, "Back", [&lobby] { lobby.ClosePopUps(); }, kBlue,
             22);

  // Forgot password.
  SceneObject& forgot = Popup(engine, "ForgotPopUp", &root, {600, 380}, "Forgot password");
  lobby.forgotPopUp = &forgot;
  Label(engine, "ForgotHint", &forgot, {540, 60}, {0, 80}, "We will mail you a link to reset your password.", 22);
  lobby.ForgotEmail = &Field(engine, "ForgotEmail", &forgot, {0, 15}, "E-mail", InputField::ContentType::EmailAddress);
  lobby.recoverButton = &MakeButton(engine, "recoverButton", &forgot, {420, 60}, {0, -65}, "Send");
  MakeButton(engine, "CloseForgot", &forgot, {200, 44}, {0, -140}, "Back", [&lobby] { lobby.ClosePopUps(); }, kBlue,
             22);

  // Create account, with the country list.
  SceneObject& reg = Popup(engine, "CreateAccountPopUp", &root, {640, 640}, "Create Account");
  lobby.createAccountPopUp = &reg;
  // The form's logic sits on the popup itself: the country buttons and Create call this view
  // directly, and only Back goes to the lobby controller.
  RegisterView& view = reg.Add<RegisterView>();
  view.CountryBar = &CountryBarTemplate(engine);
  view.nickName = &Field(engine, "RegisterNickname", &reg, {0, 205}, "Nickname", InputField::ContentType::Standard);
  view.email = &Field(engine, "RegisterEmail", &reg, {0, 145}, "E-mail", InputField::ContentType::EmailAddress);
  view.pass = &Field(engine, "RegisterPassword", &reg, {0, 85}, "Password", InputField::ContentType::Password);
  view.passConfirmation =
      &Field(engine, "RegisterConfirm", &reg, {0, 25}, "Confirm password", InputField::ContentType::Password);
  MakeButton(engine, "CountryUp", &reg, {56, 52}, {-182, -35}, "^", [&view] { view.OnArrowUp(); });
  MakeButton(engine, "CountryDown", &reg, {56, 52}, {182, -35}, "v", [&view] { view.OnArrowDown(); });
  Button& box = MakeButton(engine, "CountryBox", &reg, {296, 52}, {0, -35}, "", [&view] { view.OnShowCountryList(); },
                           kField);
  // The box shows the chosen country or the hint through texts of its own, so the button's empty
  // label is switched off. The result of FindChild is used unchecked, which relies on MakeButton
  // giving the child exactly this name.
  box.object().FindChild("Label")->SetActive(false);
  view.Country = &Label(engine, "Country", &box.object(), {280, 52}, {0, 0}, "", 22, kDark);
  // The hint lies exactly over the Country text. The view gets it as an object and not as a Text,
  // so that it can be switched off as a whole once a country fills the box.
  view.countryTextPlaceHolder = &Label(engine, "countryTextPlaceHolder", &box.object(), {280, 52}, {0, 0},
                                       "Select your country", 22, {0.5f, 0.5f, 0.5f, 1})
                                     .object();
  view.createBtn = &MakeButton(engine, "Create", &reg, {420, 60}, {0, -120}, "Create", [&view] { view.OnCreateBtn(); });
  MakeButton(engine, "CloseRegister", &reg, {420, 56}, {0, -200}, "Back", [&lobby] { lobby.ClosePopUps(); }, kBlue);

  SceneObject& list = Panel(engine, "CountryList", &reg, {520, 520}, {0, 0}, {0.12f, 0.12f, 0.14f, 1});
  view.countryContainer = &list;
  view.countryText = &Label(engine, "countryText", &list, {480, 44}, {0, 228}, "", 24);
  SceneObject& scroll = Panel(engine, "CountryScroll", &list, {480, 380}, {0, 10}, {0.2f, 0.2f, 0.22f, 1});
  ScrollView& sv = scroll.Add<ScrollView>();
  sv.horizontal = false;
  view.countryScroll = &sv;
  SceneObject& content = engine.CreateObject("CountryContent", &scroll);
  content.rect().anchorFrom = content.rect().anchorTo = {0.5f, 1};
  content.rect().pivot = {0.5f, 1};
  // The content starts without height and hangs from the top edge of the scroll area, so the
  // height it is given for its rows extends downwards.
  content.rect().sizeAdjust = {460, 0};
  sv.content = &content;
  view.rectObject = &content;
  MakeButton(engine, "CloseCountryList", &list, {200, 44}, {0, -220}, "Close", [&view] { view.OnCloseCountryList(); },
             kBlue, 22);
  list.SetActive(false);
}

// ---- The logged-in side ----------------------------------------------------------------------

void BuildLoggedInView(Engine& engine, SceneObject& views, MainMenuManager& lobby, SceneObject*& playButtons,
                       SceneObject*& smallPromo) {
  SceneObject& in = FullScreen(engine, "MMLoggedIN", &views);
  lobby.MMLoggedIN_ = &in;
  SceneObject& table = Panel(engine, "TableImage", &in, {760, 380}, {0, -40}, {0.05f, 0.45f, 0.25f, 1});
  // The table is only a picture; with touches on it would stand in the way of what lies behind it.
  table.Get<Image>()->raycastTarget = false;
  lobby.TableImage = &table;

  // The top bar: profile, notices, shop, the balances.
  Button& profile = MakeButton(engine, "openProfileButton", &in, {220, 48}, {-510, 330}, "", {}, kBlue);
  // The nickname text made below takes the place of the button's own empty label. It is a child of
  // the button, so it moves and hides with it.
  profile.object().FindChild("Label")->SetActive(false);
  lobby.openProfileButton = &profile;
  lobby.nicknameText = &Label(engine, "Nickname", &profile.object(), {210, 48}, {0, 0}, "", 24);
  lobby.nicknameText->bold = true;
  lobby.tapToViewProfileAndSetting =
      &Label(engine, "tapToViewProfileAndSetting", &in, {260, 30}, {-510, 290}, "Tap to see your profile", 18).object();

  lobby.notificationButton = &MakeButton(engine, "notificationButton", &in, {120, 48}, {-310, 330}, "Notices", {},
                                         kBlue, 22);
  // The badge sits across the button's upper right corner. The button reaches 60 to the right and
  // 24 up from its centre, and the badge, centred at 55 and 18 and 28 wide, stands out by 9 to the
  // right and 8 above.
  SceneObject& awards = Panel(engine, "AwardsBadge", &lobby.notificationButton->object(), {28, 28}, {55, 18},
                              {0.85f, 0.15f, 0.15f, 1});
  lobby.activeAwards = &Label(engine, "activeAwards", &awards, {28, 28}, {0, 0}, "0", 18);
  lobby.shopButton = &MakeButton(engine, "shopButton", &in, {120, 48}, {-180, 330}, "Shop", {}, kBlue, 22);

  SceneObject& coins = engine.CreateObject("CoinGroup", &in);
  coins.rect().anchorFrom = coins.rect().anchorTo = {1, 1};
  coins.rect().pivot = {1, 0.5f};
  coins.rect().sizeAdjust = {200, 44};
  // With the pivot on the right edge, this offset puts the group's right side 20 from the edge of
  // the view and its middle 25 below the top.
  coins.rect().offset = {-20, -25};
  lobby.CoinAmount = &Label(engine, "CoinAmount", &coins, {150, 44}, {-25, 0}, "0", 24, kGold);
  // Right-aligned so that a longer number grows to the left: the text ends at 50 from the group's
  // centre and the plus button begins at 58.
  lobby.CoinAmount->alignment = Text::Alignment::MiddleRight;
  lobby.addCoin = &MakeButton(engine, "addCoin", &coins, {40, 40}, {78, 0}, "+");
  SceneObject& cash = engine.CreateObject("cashObject", &in);
  cash.rect().anchorFrom = cash.rect().anchorTo = {1, 1};
  cash.rect().pivot = {1, 0.5f};
  cash.rect().sizeAdjust = {180, 44};
  // The coin group takes up the stretch from 20 to 220 from the right edge, so a right side at 225
  // leaves a gap of 5. Widening the coin group means moving this one too.
  cash.rect().offset = {-225, -25};
  lobby.cashObject = &cash;
  lobby.cashAmount = &Label(engine, "cashAmount", &cash, {130, 44}, {-25, 0}, "0", 24, {0.6f, 1, 0.6f, 1});
  lobby.cashAmount->alignment = Text::Alignment::MiddleRight;
  lobby.addCash = &MakeButton(engine, "addCash", &cash, {40, 40}, {68, 0}, "+");

  // The prize wheel and the free reward at the sides.
  Button& wheel = MakeButton(engine, "fortuneWheelButton", &in, {110, 110}, {0, 0}, "Wheel",
                             [&lobby] { lobby.OpenFortuneWheel(); }, kBlue, 22);
  lobby.fortuneWheelButton = &wheel.object();
  SceneObject& spin = Panel(engine, "SpinBadge", &wheel.object(), {34, 28}, {-40, 40}, {0.85f, 0.15f, 0.15f, 1});
  lobby.spinAvailableCountText = &Label(engine, "spinAvailableCountText", &spin, {34, 28}, {0, 0}, "1", 18);
  spin.SetActive(false);
  BuildTimedGiftButtons(engine, in, in);
  lobby.getFreeRewardObj =
      &MakeButton(engine, "getFreeRewardObj", &in, {150, 60}, {-555, 150}, "Free coins",
                  [&lobby] { lobby.ShowGetCoinsPopup(); }, kButton, 22)
           .object();

  // The play buttons.
  SceneObject& play = engine.CreateObject("PlayButtons", &in);
  play.rect().sizeAdjust = {1280, 400};
  play.rect().offset = {0, -40};
  // Handed back to BuildLobby, which puts this one object into the lists of things to hide. The
  // three play buttons, the arrows and the toggle below are its children, so they disappear
  // together with it.
  playButtons = &play;
  lobby.play1vs1 = &MakeButton(engine, "play1vs1", &play, {380, 72}, {0, 90}, "Play 1 vs 1", {}, kButton, 30);
  lobby.tournamentButton = &MakeButton(engine, "tournamentButton", &play, {380, 72}, {0, 0}, "Tournament", {}, kButton, 30);
  lobby.withFriendsButton =
      &MakeButton(engine, "withFriendsButton", &play, {380, 72}, {0, -90}, "Play with Friends", {}, kButton, 30);
  lobby.arrowPlayV1V = &Label(engine, "arrowPlayV1V", &play, {120, 72}, {260, 90}, "<- play", 26, kGold).object();
  lobby.arrowPlay = &Label(engine, "arrowPlay", &play, {120, 72}, {-260, 90}, "play ->", 26, kGold).object();
  lobby.isForRealPlayerToggle = &CheckBox(engine, "isForRealPlayerToggle", &play, {-110, -170}, "Real players only");
  // The new value is dropped on purpose of the signature: SetForRealPlayer takes no argument, and
  // the state stays readable in the toggle that the controller holds.
  lobby.isForRealPlayerToggle->onValueChanged.Listen([&lobby](bool) { lobby.SetForRealPlayer(); });
  smallPromo = &Label(engine, "SmallPromo", &in, {300, 40}, {480, -250}, "", 20).object();

  MakeButton(engine, "Logout", &in, {200, 56}, {520, -320}, "Logout", [&lobby] { lobby.handleLogoutClicked(); },
             kBlue);
  lobby.settingsButton = &MakeButton(engine, "Settings", &in, {200, 56}, {300, -320}, "Settings", {}, kBlue);
  // This object and the next are empty holders. BuildLobby puts both pointers into
  // shopHideObjects, so they have to exist even with nothing in them.
  lobby.friendChallangeRequest = &engine.CreateObject("friendChallangeRequest", &in);
  lobby.firendUi = &engine.CreateObject("firendUi", &in);
  // The login view is left active while this one is hidden, so the scene as built shows the login
  // side until the controller switches over.
  in.SetActive(false);
}

// ---- The play panel and its stake cards ----------------------------------------------------------

BetButton& Card(Engine& engine, SceneObject& content, const std::string& name, int tier, const Bet& bet,
                bool tournament, float x) {
  SceneObject& o = Panel(engine, name, &content, {300, 380}, {x, 0}, tournament ? Color{0.35f, 0.2f, 0.45f, 1}
                                                                              : Color{0.15f, 0.3f, 0.5f, 1});
  // Placed from the content's left edge, one panel spacing apart.
  o.rect().anchorFrom = o.rect().anchorTo = {0, 0.5f};
  o.Add<FadeGroup>();
  BetButton& card = o.Add<BetButton>();
  card.button = &o.Add<Button>();
  card.mBetAmount = static_cast<int64_t>(bet.bet_amount);
  card.mPrizeAmount = static_cast<int64_t>(bet.prize_amount);
  card.mRules = bet.rules;
  card.mCall8Ball = bet.call8Ball;
  card.mCallAllShots = bet.callAllShots;
  card.mCall9Ball = bet.call9Ball;
  // A search with start position 0 can match only at the very beginning, so this is a prefix test.
  // Rules that open with "No Guidelines" give NONE; the same words further on, or in other letter
  // case, give GUIDELINES.
  card.mGameGuideLines = bet.rules.rfind("No Guidelines", 0) == 0 ? GameManager::GameGuideLines::NONE
                                                                   : GameManager::GameGuideLines::GUIDELINES;
  // The same for every card, whatever its bet, and the title below spells out 8-Ball to match. A
  // card for another game would need both changed.
  card.mGameMode = GameManager::GameMode::EIGHTBALLPOOL;

  SceneObject& front = engine.CreateObject("Front", &o);
  front.rect().sizeAdjust = {300, 380};
  card.firstpage = &front;
  Label(engine, "Game", &front, {280, 40}, {0, 150},
        std::string(tournament ? "Cup " : "Table ") + std::to_string(tier) + " - 8-Ball", 26)
      .bold = true;
  Label(engine, "EntryLabel", &front, {280, 30}, {0, 85}, "Entry", 22);
  // The fee and the prize stay empty here. The card holds the numbers in mBetAmount and
  // mPrizeAmount and gets the two texts as pointers, so writing them is left to the card.
  card.mBetAmmountText = &Label(engine, "Fee", &front, {280, 44}, {0, 50}, "", 34, kGold);
  card.mBetAmmountText->bold = true;
  Label(engine, "PrizeLabel", &front, {280, 30}, {0, 0}, "Prize", 22);
  card.mPrizeAmountText = &Label(engine, "Prize", &front, {280, 44}, {0, -35}, "", 34, kGold);
  Label(engine, "PlayHint", &front, {280, 40}, {0, -145}, "Play", 28).bold = true;
  MakeButton(engine, "RulesButton", &front, {44, 44}, {118, 150}, "i", [&card] { card.ShowRules(); }, kField, 24);

  SceneObject& rules = engine.CreateObject("Rules", &o);
  rules.rect().sizeAdjust = {300, 380};
  // The card has two faces of equal size on the same spot. The rules face starts hidden, so a card
  // opens on its front.
  card.rulepage = &rules;
  Label(engine, "RulesText", &rules, {260, 220}, {0, 40}, bet.rules, 24);
  MakeButton(engine, "HideRulesButton", &rules, {160, 48}, {0, -140}, "Back", [&card] { card.HideRules(); }, kField, 22);
  rules.SetActive(false);

  SceneObject& lock = Panel(engine, "Lock", &o, {300, 380}, {0, 0}, {0, 0, 0, 0.7f});
  // Tiers count from 1 and the level tables from 0, so tier 1 reads entry 0. A tier of 0 or one
  // beyond the table's length would read outside it.
  const int32_t level = tournament ? StakeTables::activationLevelTournament[static_cast<size_t>(tier - 1)]
                                   : StakeTables::activationLevel1V1[static_cast<size_t>(tier - 1)];
  Label(engine, "LockLevel", &lock, {280, 60}, {0, 0}, "Level " + std::to_string(level), 30).bold = true;
  card.lockObject = &lock;
  // The lock covers both faces of the card and starts hidden. Only the level to show is worked out
  // here; whether the player has reached it is not checked.
  lock.SetActive(false);
  return card;
}

// Builds the visible window and the strip of cards that the snap component moves inside it. Cards
// are 300 wide and stand 340 apart, which leaves 40 between them. The 340 is used here for the
// spacing and the strip's width and again in BuildPlayPanel for the card positions, so the three
// have to change together.
ScrollSnap& Carousel(Engine& engine, SceneObject& panel, const char* name, const char* contentName, int count) {
  SceneObject& view = Panel(engine, name, &panel, {1040, 400}, {0, -20}, {0, 0, 0, 0.15f});
  ScrollSnap& snap = view.Add<ScrollSnap>();
  snap.horizontal = true;
  snap.vertical = false;
  snap.panelCount = count;
  snap.panelSpacing = 340;
  SceneObject& content = engine.CreateObject(contentName, &view);
  content.rect().sizeAdjust = {340.0f * static_cast<float>(count), 400};
  // Panel 0 sits at the content's centre when the content's offset is 0.
  content.rect().pivot = {0.5f / static_cast<float>(count), 0.5f};
  snap.content = &content;
  return snap;
}

void BuildPlayPanel(Engine& engine, SceneObject& root, MainMenuManager& lobby, Game1vs1Play& starter) {
  SceneObject& panel = FullScreen(engine, "play1vs1Panel", &root);
  panel.Add<Image>().color = {0.03f, 0.18f, 0.12f, 0.97f};
  lobby.play1vs1Panel = &panel;
  Vs1UI& carousels = panel.Add<Vs1UI>();
  panel.Add<Play1vs1>();
  Label(engine, "PlayPanelTitle", &panel, {900, 60}, {0, 280}, "Choose your table", 40).bold = true;
  lobby.cities = &Label(engine, "cities", &panel, {900, 40}, {0, 225}, "One against one: the fee is paid at the start, the prize goes to the winner", 22).object();
  // The two headings lie on the same spot, one for the tables and one for the cups. The controller
  // holds both, so that it can show the one that fits the open carousel.
  lobby.cups = &Label(engine, "cups", &panel, {900, 40}, {0, 225}, "Tournaments: eight players, three rounds, one champion", 22).object();

  // These lists serve only the cards and are separate from the ones in GlobalInfo, which
  // BuildLobby fills with the same functions. Each needs at least as many entries as there are
  // tiers, because the loops below index them by tier - 1 without a check.
  std::vector<Bet> play, tour;
  LoadPlayGameBets(play);
  LoadTournamentBets(tour);

  SceneObject& betPanel = FullScreen(engine, "betPanel", &panel);
  lobby.betPanel = &betPanel;
  ScrollSnap& one = Carousel(engine, betPanel, "OneVsOneCarousel", "OneVsOneCards", StakeTables::kOneVsOneTiers);
  // Vs1UI and the controller get the same scroll object, so a move made by one is seen by the
  // other.
  carousels.oneVONneScroll = lobby.onevonePlayerScrollsnap = &one;
  for (int tier = 1; tier <= StakeTables::kOneVsOneTiers; ++tier) {
    // The card's centre is 170 for tier 1, 510 for tier 2 and so on. The first card, 300 wide,
    // thus begins 20 from the strip's left edge, half of the gap between two cards.
    BetButton& card = Card(engine, *one.content, "Card" + std::to_string(tier), tier,
                           play[static_cast<size_t>(tier - 1)], false, 170 + 340.0f * static_cast<float>(tier - 1));
    // A card's press plays its tier: chosen first, then the match start.
    card.onPress = [&card, &starter, tier] {
      // The tier is captured by value, because the loop's variable is gone by the time of a press.
      card.SetButtonActive(tier);
      starter.StartGamePlay();
    };
    // Added in tier order, so index 0 is tier 1; the locks and amounts of a card follow the same
    // numbering.
    carousels._baseGameBetButtons.push_back(&card);
    // Until the first tutorial only the first table is open.
    if (tier > 1) carousels.buttonsToDisable.push_back(&card);
  }
  MakeButton(engine, "PrevCard", &betPanel, {64, 96}, {-580, -20}, "<", [&one] { one.PreviousScreen(); });
  MakeButton(engine, "NextCard", &betPanel, {64, 96}, {580, -20}, ">", [&one] { one.NextScreen(); });

  SceneObject& tourPanel = FullScreen(engine, "tournamentBetPanel", &panel);
  lobby.tournamentBetPanel = &tourPanel;
  ScrollSnap& cups = Carousel(engine, tourPanel, "TournamentCarousel", "TournamentCards", StakeTables::kTournamentTiers);
  carousels.tournamentScroll = lobby.tournamentscrollsnap = &cups;
  for (int tier = 1; tier <= StakeTables::kTournamentTiers; ++tier) {
    BetButton& card = Card(engine, *cups.content, "TourCard" + std::to_string(tier), tier,
                           tour[static_cast<size_t>(tier - 1)], true, 170 + 340.0f * static_cast<float>(tier - 1));
    // The cup cards choose their tier through a call of their own and then share the match start
    // with the tables. Unlike the tables they are not entered in buttonsToDisable.
    card.onPress = [&card, &starter, tier] {
      card.SetButtonActiveTournament(tier);
      starter.StartGamePlay();
    };
    carousels._tournamentBetButtons.push_back(&card);
  }
  MakeButton(engine, "PrevTourCard", &tourPanel, {64, 96}, {-580, -20}, "<", [&cups] { cups.PreviousScreen(); });
  MakeButton(engine, "NextTourCard", &tourPanel, {64, 96}, {580, -20}, ">", [&cups] { cups.NextScreen(); });
  // Both carousels fill the same area of the panel, so one has to be off; the tables are the side
  // that shows first.
  tourPanel.SetActive(false);

  lobby.backToMainMenu = &MakeButton(engine, "backToMainMenu", &panel, {200, 56}, {-520, -320}, "Back", {}, kBlue);
  lobby.tournamentPanel = &engine.CreateObject("tournamentPanel", &panel);
  lobby.tournamentPanel->SetActive(false);
  // Built shown, so that the tiers reset as the lobby loads; the controller hides it at start.
}

void BuildPractice(Engine& engine, SceneObject& root, SceneObject& views, MainMenuManager& lobby) {
  SceneObject& pick = Panel(engine, "PracticePicker", &root, {620, 480}, {0, -40}, kPanel);
  AILevelManager& picker = pick.Add<AILevelManager>();
  lobby.practiceTab = &pick;
  lobby.practicePicker = &picker;
  // The picker hangs from the root and not from the views it is to hide, so it stays visible when
  // they are switched off.
  picker.hideObjects = {&views};
  Label(engine, "PracticeTitle", &pick, {560, 50}, {0, 185}, "Practice", 34).bold = true;
  Label(engine, "GameTitle", &pick, {560, 40}, {0, 142}, "Game", 26);
  SceneObject& games = engine.CreateObject("GameChoice", &pick);
  // The group sits on an object without a picture. The toggles refer to it by pointer and are
  // children of the panel, not of this object.
  ToggleGroup& group = games.Add<ToggleGroup>();
  picker.eightBall = &GameToggle(engine, "EightBall", &pick, {-110, 85}, "8-Ball", group);
  // The listener hears of switching off as well as on. Without the test, the toggle being switched
  // off would choose its own game again.
  picker.eightBall->onValueChanged.Listen([&picker](bool on) {
    if (on) picker.ChooseGame(GameManager::GameMode::EIGHTBALLPOOL);
  });
  picker.nineBall = &GameToggle(engine, "NineBall", &pick, {110, 85}, "9-Ball", group);
  picker.nineBall->onValueChanged.Listen([&picker](bool on) {
    if (on) picker.ChooseGame(GameManager::GameMode::NINEBALLPOOL);
  });
  Label(engine, "LevelTitle", &pick, {560, 40}, {0, 15}, "Computer level", 26);
  const char* levels[] = {"Low", "Medium", "High"};
  // The id runs 0, 1, 2 for Low, Medium and High, and places the buttons at x = -190, 0 and 190.
  // Each callback takes its own copy of the id.
  for (int id = 0; id < 3; ++id)
    MakeButton(engine, levels[id], &pick, {170, 64}, {-190.0f + 190.0f * id, -50}, levels[id],
               [&picker, id] { picker.ButtonClicked(id); });
  MakeButton(engine, "ClosePractice", &pick, {420, 60}, {0, -165}, "Back", [&lobby] { lobby.ClosePractice(); });
  pick.SetActive(false);
}

// ---- Popups of the logged-in view --------------------------------------------------------------

void BuildLobbyPopups(Engine& engine, SceneObject& root, MainMenuManager& lobby) {
  // One closure, copied into the buttons that only need to close the open popup. It refers to the
  // controller itself and to no local of this function, so it still works after the building is
  // done.
  auto close = [&lobby] { lobby.ClosePopUps(); };

  SceneObject& cover = Panel(engine, "backgrounTrig", &root, {1280, 720}, {0, 0}, kCover);
  cover.SetActive(false);
  lobby.backgrounTrig = &cover;

  // The own profile (the full panel comes with the profile screens).
  SceneObject& profile = Popup(engine, "ProfilePopUp", &root, {620, 460}, "Profile");
  lobby.profilePopUp = &profile;
  lobby.profileNickname = &Label(engine, "ProfileNickname", &profile, {560, 50}, {0, 110}, "", 32);
  lobby.profileLevel = &Label(engine, "ProfileLevel", &profile, {300, 40}, {40, 50}, "", 26);
  lobby.profileStar = &Panel(engine, "ProfileStar", &profile, {44, 44}, {-110, 50}, kGold);
  SceneObject& trophies = engine.CreateObject("TrophyList", &profile);
  trophies.rect().sizeAdjust = {560, 120};
  trophies.rect().offset = {0, -166.5f};
  lobby.trophyContainer = &trophies;
  MakeButton(engine, "CloseProfile", &profile, {200, 52}, {0, -185}, "Close", close, kBlue);

  // The shop: its tabs between the balances and the two buttons.
  SceneObject& shop = Popup(engine, "ShopPopUp", &root, {760, 520}, "Shop");
  lobby.shopPopUp = &shop;
  lobby.shopPage = &Label(engine, "ShopPage", &shop, {200, 30}, {0, 192}, "", 18, kGold);
  // The shop has balance texts of its own, held by this component, and does not borrow the two of
  // the top bar.
  CashUI& labels = shop.Add<CashUI>();
  labels.coin = &Label(engine, "ShopCoins", &shop, {240, 40}, {-250, 220}, "", 24, kGold);
  labels.cash = &Label(engine, "ShopCash", &shop, {240, 40}, {250, 220}, "", 24, {0.6f, 1, 0.6f, 1});
  // Runs the same closure as Close beside it. It starts hidden, and the controller gets the object
  // to show it when a page calls for it.
  lobby.shopBackButton =
      &MakeButton(engine, "shopBackButton", &shop, {200, 44}, {-120, -232}, "Back", close, kBlue).object();
  lobby.shopBackButton->SetActive(false);
  MakeButton(engine, "CloseShop", &shop, {200, 44}, {120, -232}, "Close", close, kBlue);
  BuildShopScreen(engine, shop);

  // The purchase-complete panel over everything; its corner button closes it
  // even when a purchase hid both of its buttons.
  SceneObject& done = Popup(engine, "AfterPurchase", &root, {520, 300}, "Purchase complete");
  AfterPurchase& after = done.Add<AfterPurchase>();
  lobby.afterPurchase = &after;
  Label(engine, "PurchaseThanks", &done, {480, 40}, {0, 30}, "Thank you! Your purchase has arrived.", 24);
  after.viewButton = &MakeButton(engine, "PurchaseView", &done, {180, 50}, {-110, -90}, "View",
                                 [&after] { after.ViewButton(); }, kGold).object();
  after.okButton =
      &MakeButton(engine, "PurchaseOk", &done, {180, 50}, {110, -90}, "OK", [&after] { after.OkButton(); }, kBlue).object();
  // Bound to OkButton like the OK button, so leaving by the corner has the same effect as
  // confirming.
  MakeButton(engine, "PurchaseClose", &done, {44, 44}, {236, 126}, "X", [&after] { after.OkButton(); }, kBlue);
  done.SetActive(false);

  lobby.promoManagerScript = &BuildPromoBanners(engine, root);

  // The notices: a row for each achievement a match brought.
  SceneObject& notices = Popup(engine, "NotificationPopUp", &root, {620, 420}, "Notices");
  lobby.notificationPopUp = &notices;
  Label(engine, "NoNotices", &notices, {560, 40}, {0, 40}, "No new notices", 26);
  // Closing the notices goes to a handler of its own and not through the shared closure above;
  // swapping one for the other would skip whatever that handler does.
  MakeButton(engine, "CloseNotifications", &notices, {200, 52}, {0, -180}, "Close",
             [&lobby] { lobby.handleNotificationClose(); }, kBlue);
  BuildNotificationPanel(engine, notices);

  // The prize wheels, over the lobby.
  SceneObject& wheels = Panel(engine, "SpinWheelScreen", &root, {780, 520}, {0, 0}, kPopup);
  lobby.spinWheelManager = &BuildPrizeWheelScreen(engine, wheels, BuildSettings::Current().wheelFolder);

  // Friends (the list comes with the friends screens).
  SceneObject& friends = Popup(engine, "WithFriendsPanel", &root, {700, 500}, "Friends");
  lobby.withFriendsPanel = &friends;
  SceneObject& list = engine.CreateObject("FriendsList", &friends);
  list.rect().sizeAdjust = {640, 300};
  lobby.friendsContainer = &list;
  MakeButton(engine, "CloseFriends", &friends, {200, 52}, {0, -200}, "Close", [&lobby] { lobby.closeFriendPopup(); },
             kBlue);

  // Not enough coins or cash.
  SceneObject& poor = Popup(engine, "NotEnoughPanel", &root, {640, 360}, "Not enough");
  NotEnoughtPanel& question = poor.Add<NotEnoughtPanel>();
  lobby.notEnoughtPanel = &question;
  question.CoinImage = &Panel(engine, "NotEnoughCoin", &poor, {60, 60}, {-250, 40}, kGold);
  // The coin and cash pictures lie on the same spot, and the component holds both to show the one
  // the player is short of.
  question.CashImage = &Panel(engine, "NotEnoughCash", &poor, {60, 60}, {-250, 40}, {0.4f, 0.8f, 0.4f, 1});
  Text& ask = Label(engine, "NotEnoughQuestion", &poor, {440, 140}, {40, 40}, "", 24);
  // The question is set through a Localize on the same object as the Text, which is why the
  // component points to that and the text itself starts empty.
  question.notEnoughtText = &ask.object().Add<Localize>();
  MakeButton(engine, "NotEnoughYes", &poor, {200, 56}, {-120, -120}, "Yes", [&question] { question.OnYes(); });
  MakeButton(engine, "NotEnoughNo", &poor, {200, 56}, {120, -120}, "No", [&question] { question.OnNo(); }, kBlue);

  // The free-coins popup.
  SceneObject& free = Popup(engine, "getCoinsPopup", &root, {560, 320}, "Free coins");
  lobby.getCoinsPopup = &free;
  MakeButton(engine, "CloseGetCoins", &free, {200, 52}, {0, -110}, "Close", [&lobby] { lobby.CloseGetCoinsPopUp(); },
             kBlue);

  // The rating prompt.
  SceneObject& rating = FullScreen(engine, "ratingSystem", &root);
  rating.Add<Image>().color = kCover;
  // One cover holds three panels: the first question, the store question and the feedback. All
  // three and the cover itself end up hidden, so showing a panel takes two steps, switching on the
  // cover and switching on that panel.
  lobby.ratingSystem = &rating;
  SceneObject& enjoying = Panel(engine, "ratingPopupEnjoying", &rating, {560, 300}, {0, 0}, kPopup);
  lobby.ratingPopupEnjoying = &enjoying;
  Label(engine, "EnjoyingText", &enjoying, {500, 60}, {0, 70}, "Are you enjoying Corvello Pool?", 28);
  // The two answers part here: Yes goes on to the store question, the other to the feedback panel.
  MakeButton(engine, "RateYes", &enjoying, {200, 56}, {-120, -70}, "Yes", [&lobby] { lobby.OpenRatingPopupIFYes(); });
  MakeButton(engine, "RateNo", &enjoying, {200, 56}, {120, -70}, "Not really",
             [&lobby] { lobby.OpenRatingPopupFeedback(); }, kBlue);
  SceneObject& yes = Panel(engine, "ratingPopupyes", &rating, {560, 300}, {0, 0}, kPopup);
  lobby.ratingPopupyes = &yes;
  lobby.androidRateText =
      &Label(engine, "androidRateText", &yes, {500, 80}, {0, 60}, "Would you rate us on Google Play?", 26).object();
  lobby.iosRatePlay = &Label(engine, "iosRatePlay", &yes, {500, 80}, {0, 60}, "Would you rate us on the App Store?", 26)
                           .object();
  MakeButton(engine, "RateNow", &yes, {200, 56}, {-120, -70}, "Rate", [&lobby] { lobby.GoToPlaystore(); });
  MakeButton(engine, "RateLater", &yes, {200, 56}, {120, -70}, "Later", [&lobby] { lobby.CloseRatingPopups(); }, kBlue);
  SceneObject& feedback = Panel(engine, "ratingPopupFeedback", &rating, {560, 300}, {0, 0}, kPopup);
  lobby.ratingPopupFeedback = &feedback;
  Label(engine, "FeedbackText", &feedback, {500, 80}, {0, 60}, "Tell us what we can do better", 26);
  MakeButton(engine, "SendFeedback", &feedback, {200, 56}, {-120, -70}, "Mail us", [&lobby] { lobby.SendFeedBack(); });
  MakeButton(engine, "CloseFeedback", &feedback, {200, 56}, {120, -70}, "Close",
             [&lobby] { lobby.CloseRatingPopups(); }, kBlue);
  enjoying.SetActive(false);
  yes.SetActive(false);
  feedback.SetActive(false);
  rating.SetActive(false);

  // The community chat.
  SceneObject& chat = Popup(engine, "m_DiscordPannel", &root, {560, 320}, "Community");
  lobby.m_DiscordPannel = &chat;
  MakeButton(engine, "DiscordJoin", &chat, {240, 56}, {0, 30}, "Join the chat", [&lobby] { lobby.DiscordButton(); });
  lobby.m_DownloadButton = &MakeButton(engine, "m_DownloadButton", &chat, {240, 56}, {0, -40}, "Get the game",
                                       [&lobby] { lobby.GameLinkButton(); }, kBlue);
  MakeButton(engine, "DiscordClose", &chat, {200, 52}, {0, -115}, "Close", [&lobby] { lobby.DiscordCloseButton(); },
             kBlue);

  // The rewarded-video overlay.
  SceneObject& video = FullScreen(engine, "LoadadObj", &root);
  video.Add<Image>().color = kCover;
  lobby.LoadadObj = &video;
  lobby.loadingVideoObj = &Label(engine, "loadingVideoObj", &video, {600, 60}, {0, 0}, "Loading the video...", 30).object();
  // The two messages share one spot, and both are left active under the hidden overlay. Whoever
  // opens the overlay has to leave just one of them on.
  lobby.videoNotAvailable =
      &Label(engine, "videoNotAvailable", &video, {600, 60}, {0, 0}, "No video is available now", 30).object();
  MakeButton(engine, "CloseVideo", &video, {200, 52}, {0, -100}, "Close", [&lobby] { lobby.CloseLoadAdPopUp(); }, kBlue);
  video.SetActive(false);
}

void BuildMatchStartCovers(Engine& engine, SceneObject& root, Game1vs1Play& starter) {
  SceneObject& noServer = Popup(engine, "noGameServerPopUp", &root, {600, 320}, "No connection");
  Label(engine, "NoServerText", &noServer, {540, 60}, {0, 40}, "The game service cannot be reached.", 24);
  // The buttons of this popup call the match starter and not the lobby controller, since the
  // starter owns the decision to stay or to leave for the login.
  MakeButton(engine, "OnStay", &noServer, {220, 56}, {-125, -90}, "Stay", [&starter] { starter.OnStay(); });
  MakeButton(engine, "OnGoToLoginScreen", &noServer, {220, 56}, {125, -90}, "Log out",
             [&starter] { starter.OnGoToLoginScreen(); }, kBlue);
  starter.noGameServerPopUp = &noServer;
  SceneObject& loading = FullScreen(engine, "tournamentLoading", &root);
  loading.Add<Image>().color = {0, 0, 0, 0.85f};
  Label(engine, "TournamentLoadingText", &loading, {600, 60}, {0, 0}, "Loading the tournament...", 32);
  loading.SetActive(false);
  starter.tournamentLoading = &loading;
  SceneObject& black = FullScreen(engine, "blackBackground", &root);
  Image& image = black.Add<Image>();
  image.color = {0, 0, 0, 0};
  black.SetActive(false);
  // The starter gets the Image and not the object, because the colour is what changes. The cover
  // begins at alpha 0, and lerpColor below is the same black at alpha 1, the two ends of a fade.
  starter.blackBackground = &image;
  starter.lerpColor = {0, 0, 0, 1};
}

void BuildLobby(Engine& engine) {
  GlobalInfo& info = engine.Context<GlobalInfo>();
  // The boot fills the stake lists; a lobby opened without it fills them here.
  if (info.pBet_List.empty()) LoadPlayGameBets(info.pBet_List);
  // Each list is tested by itself, and one that has entries is left alone, so loading the lobby
  // again adds no duplicates.
  if (info.tBet_List.empty()) LoadTournamentBets(info.tBet_List);

  SceneObject& root = FullScreen(engine, "MainLobby", nullptr);
  Canvas& canvas = root.Add<Canvas>();
  root.Add<FadeGroup>();
  Panel(engine, "Background", &root, {1280, 720}, {0, 0}, {0.04f, 0.3f, 0.18f, 1}).Get<Image>()->raycastTarget =
      false;
  Label(engine, "Title", &root, {900, 70}, {0, 285}, "Corvello Pool", 50).bold = true;
  // Added this early because the card, popup and cover builders below take a reference to it for
  // their callbacks.
  Game1vs1Play& starter = root.Add<Game1vs1Play>();
  // The one-ball tutorial starts from here (the settings screen's replay).
  root.Add<LoadSingleBallGame>();

  // Holds the login view, the logged-in view and the Practice button, so the practice picker can
  // hide all of them by switching off one object.
  SceneObject& views = FullScreen(engine, "Views", &root);
  // The components come after the objects they hold, so the controller's own
  // start finds the scene complete.
  MainMenuManager& lobby = root.Add<MainMenuManager>();
  lobby.menuCanvas = &canvas;
  WireShopPorts(engine);
  WireRewardPorts(engine);
  // The free spin's lobby check runs when the lobby starts.
  root.Add<PopUpHandler>();
  // The sprite names run from LevelStar0 to LevelStar11, so the array needs at least 12 places.
  for (int i = 0; i < 12; ++i) lobby.starsForLevels[static_cast<size_t>(i)] = "LevelStar" + std::to_string(i);
  BuildLoginView(engine, views, lobby);
  SceneObject* playButtons = nullptr;
  SceneObject* smallPromo = nullptr;
  BuildLoggedInView(engine, views, lobby, playButtons, smallPromo);
  // A child of the views and of neither side in particular, so it stays available both before and
  // after the login.
  lobby.PracticeMode =
      &MakeButton(engine, "PracticeMode", &views, {200, 56}, {-520, -320}, "Practice", {}, kButton);
  BuildPlayPanel(engine, root, lobby, starter);
  BuildPractice(engine, root, views, lobby);
  BuildLoginPopups(engine, root, lobby);
  BuildLobbyPopups(engine, root, lobby);
  BuildMatchStartCovers(engine, root, starter);

  // What the popups and panels cover.
  lobby.hiddableObjects = {playButtons, lobby.TableImage};
  // The lists copy the pointers as they are at this moment, so they have to be filled after
  // BuildLoggedInView has set the holders, the table and playButtons. Filled earlier, they would
  // hold nulls.
  lobby.shopHideObjects = {lobby.firendUi, lobby.friendChallangeRequest, playButtons};
  lobby.withFriendsHideObjects = {playButtons, lobby.TableImage};
  lobby.play1v1ObjectsHide = {playButtons, smallPromo};

  // The grey cover lies over the login view: it goes with the view.
  SceneObject& cover = Panel(engine, "loginGrayOut", lobby.MMLogin_, {560, 560}, {0, 0}, {0, 0, 0, 0.5f});
  Label(engine, "Wait", &cover, {500, 60}, {0, 0}, "Logging in...", 30);
  cover.SetActive(false);
  lobby.loginGrayOut_ = &cover;
  SceneObject& spinner = Panel(engine, "socialSigninAnimation", &root, {360, 80}, {0, -290}, {0, 0, 0, 0.6f});
  Label(engine, "SigningIn", &spinner, {340, 60}, {0, 0}, "Signing in...", 28);
  spinner.SetActive(false);
  lobby.socialSigninAnimation = &spinner;
  SceneObject& updating = Panel(engine, "Updating", &root, {1280, 720}, {0, 0}, kCover);
  Label(engine, "UpdatingLabel", &updating, {600, 60}, {0, 0}, "Updating...", 34);
  updating.SetActive(false);
  lobby.Updating_ = &updating;

  // The settings screen, over everything else of the lobby.
  lobby.settings = BuildSettingsScreen(engine, root);
  if (lobby.settingsButton != nullptr)
    lobby.settingsButton->onClick.Listen([&lobby] {
      // The root is tested at the moment of the press, so without a settings screen the button
      // simply does nothing.
      if (lobby.settings.root != nullptr) lobby.settings.Open();
    });
  BuildSocialScreens(engine, root, lobby);
  // Dereferences MMLoggedIN_ without a check and therefore has to come after BuildLoggedInView.
  BuildLobbyVideos(engine, *lobby.MMLoggedIN_);
  // The reminders are scheduled again at every lobby start; each kind replaces its own.
  SceneObject& reminders = engine.CreateObject("NotificationConsole", &root);
  NotificationConsole& console = reminders.Add<NotificationConsole>();
  // The button belongs to the logged-in view, while the console and its controller sit on an
  // object directly under the root. Hiding the view hides the button but leaves the reminders'
  // object active.
  Button& remind = MakeButton(engine, "PlayReminderButton", lobby.MMLoggedIN_, {210, 44}, {-540, 80}, "Remind me", {},
                              kBlue);
  LocalNotificationController& controller = reminders.Add<LocalNotificationController>();
  controller.console = &console;
  controller.mPlayReminderButton = &remind;
}

}  // namespace

// Only ties the name to the builder; the lobby is built when the engine loads a scene by this
// name, so the string has to match the one used for loading.
void RegisterLobbyScene(Engine& engine) { engine.RegisterScene("MainLobby0", BuildLobby); }

void BuildAppObject(Engine& engine) {
  SceneObject& app = engine.CreateObject("GameManager");
  SceneObject& canvas = FullScreen(engine, "DialogCanvas", &app);
  // The dialog has a canvas of its own under the app object, with a raised draw order, so it does
  // not depend on the lobby's canvas being there.
  canvas.Add<Canvas>().drawOrder = 10;
  SceneObject& box = Panel(engine, "Dialog", &canvas, {640, 280}, {0, 0}, {0.12f, 0.12f, 0.16f, 0.98f});
  DialogUI& dialog = box.Add<DialogUI>();
  SceneObject& line = engine.CreateObject("Message", &box);
  line.rect().sizeAdjust = {580, 140};
  line.rect().offset = {0, 40};
  Text& text = line.Add<Text>();
  text.fontSize = 28;
  // The dialog writes its message through the Localize, which shares the object with the Text made
  // just above.
  dialog.message = &line.Add<Localize>();
  MakeButton(engine, "OK", &box, {180, 60}, {0, -85}, "OK", [&dialog] { dialog.OnOk(); });
  box.SetActive(false);
  GameManager& manager = app.Add<GameManager>();
  // Joined when the box is complete and hidden, so the manager starts out with a dialog that is
  // ready to be shown.
  manager.dialog = &dialog;
  // The interface sounds (the buttons' click) of every screen.
  app.Add<AudioSoucesManager>();
  app.Add<StakeMatchReport>();
  // The timed gifts count down for the whole run.
  app.Add<FreeCashManager>();
  app.Add<FreeCoinManagerNew>();
}

}  // namespace pool
