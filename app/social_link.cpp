/*
 * Builds the lobby's friend, challenge and profile widgets in code and hands them to the
 * components that drive them. BuildSocialScreens first points the ports at the lobby and the game
 * manager, then builds the challenge, friend and profile parts in turn. Lobby objects that are
 * null make a part skip itself or hang its widgets on a fallback parent. Button handlers and ports
 * hold references to components, the engine or the lobby, so those must still exist whenever a
 * handler or port is called. Popups are filled first and switched off afterwards.
 */
#include "app/social_link.h"

#include "app/audio_souces_manager.h"
#include "app/game_manager.h"
#include "app/main_menu_manager.h"
#include "app/not_enough_type.h"
#include "app/screen_parts.h"
#include "app/scroll_snap.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "social/challenges.h"
#include "social/profile_screens.h"
#include "social/social_ports.h"
#include "social/with_friends.h"

namespace pool {
namespace {

using namespace screen;

constexpr Color kField{0.95f, 0.95f, 0.95f, 1};
// Black at 75 percent opacity, so the lobby stays faintly visible behind the wait popup.
constexpr Color kCover{0, 0, 0, 0.75f};

// The row template of the friends list.
FriendBar& MakeFriendRow(Engine& engine, SceneObject& parent) {
  using namespace screen;
  SceneObject& row = engine.CreateObject("FriendBar", &parent);
  // The row is six units shorter than WithFriends::kRowHeight, so rows set that far apart keep a
  // gap between them.
  row.rect().sizeAdjust = {620, WithFriends::kRowHeight - 6};
  SceneObject& back = Panel(engine, "Background", &row, {620, WithFriends::kRowHeight - 6}, {0, 0}, kDark);
  // With raycastTarget off the background takes no pointer hits and leaves them to the row's
  // buttons or to what lies behind the row.
  back.Get<Image>()->raycastTarget = false;
  FriendBar& bar = row.Add<FriendBar>();
  bar.background = back.Get<Image>();
  bar.avatar = Panel(engine, "Avatar", &row, {64, 64}, {-270, 0}, kLight).Get<Image>();
  // Same place and size as Avatar, so the two overlap wherever both are active; neither is
  // switched off here.
  bar.customAvatar = Panel(engine, "CustomAvatar", &row, {64, 64}, {-270, 0}, kLight).Get<Image>();
  bar.nickname = &Label(engine, "Nickname", &row, {220, 30}, {-120, 14}, "", 24);
  bar.level = &Label(engine, "Level", &row, {220, 24}, {-120, -18}, "", 18);
  bar.starImage = Panel(engine, "Star", &row, {34, 34}, {10, 0}, kButton).Get<Image>();
  // A child of the star, so the number moves and hides together with it.
  bar.levelnum = &Label(engine, "LevelNum", &bar.starImage->object(), {34, 34}, {0, 0}, "", 16, kDark);
  bar.playerStatus = &Label(engine, "PlayerStatus", &row, {120, 30}, {90, 0}, "", 20);
  bar.ingame = &Label(engine, "InGame", &row, {110, 26}, {90, -26}, "In game", 16, kButton).object();
  // The handlers keep a reference to bar. The component sits on the row and the buttons are the
  // row's children, so they go away together.
  Button& challenge = MakeButton(engine, "ChallengeButton", &row, {130, 50}, {200, 0}, "Challenge",
                                 [&bar] { bar.OnClickChallangeBtn(); });
  bar.challengeBtn = &challenge;
  // The caption is found by its child name, so "Label" must stay in step with the name MakeButton
  // gives it.
  bar.buttonTitle = challenge.object().FindChild("Label")->Get<Text>();
  bar.waiting = &Label(engine, "Waiting", &row, {120, 30}, {200, -30}, "", 18);
  bar.waiting->object().SetActive(false);
  MakeButton(engine, "RemoveButton", &row, {44, 44}, {287, 0}, "X", [&bar] { bar.OnRemoveClicked(); });
  // The add button has the same place and size as the remove button and starts hidden, so a new
  // row offers removal until the two are swapped.
  bar.addFreiendButton = &MakeButton(engine, "AddFriendButton", &row, {44, 44}, {287, 0}, "+", [&bar] { bar.AddFriend(); }).object();
  bar.addFreiendButton->SetActive(false);
  return bar;
}

// Puts the box together from a panel, the input component, the typed text and a placeholder. Both
// texts are centred and 20 units narrower than the box, 340 of 360, which leaves a margin of 10 on
// each side.
InputField& SearchField(Engine& engine, SceneObject* parent, Vec2 at) {
  constexpr Vec2 kSize{360, 50};
  SceneObject& o = Panel(engine, "SearchInput", parent, kSize, at, kField);
  InputField& f = o.Add<InputField>();
  f.characterLimit = 40;
  Text& text = Label(engine, "Text", &o, {kSize.x - 20, kSize.y}, {0, 0}, "", 22, kDark);
  text.alignment = Text::Alignment::MiddleLeft;
  // Typed text stays on one line; with wrapping on, a long entry could run out of the 50-unit-high
  // box.
  text.wrap = false;
  f.textComponent = &text;
  Text& hint = Label(engine, "Placeholder", &o, {kSize.x - 20, kSize.y}, {0, 0}, "Nickname or friend code", 22,
                     {0.5f, 0.5f, 0.5f, 1});
  hint.alignment = Text::Alignment::MiddleLeft;
  f.placeholder = &hint;
  return f;
}

// Needs the friends panel, the list container and the logged-in view. If one of them is null
// nothing is built, and that includes the friend-online and can't-play popups below.
void BuildFriends(Engine& engine, SceneObject& root, MainMenuManager& lobby) {
  if (lobby.withFriendsPanel == nullptr || lobby.friendsContainer == nullptr || lobby.MMLoggedIN_ == nullptr) return;
  SceneObject& panel = *lobby.withFriendsPanel;
  // The component lives with the logged-in view: it is enabled (and lists the
  // friends the login brought) when the player is in, shown or not.
  SceneObject& host = engine.CreateObject("WithFriends", lobby.MMLoggedIN_);
  WithFriends& friends = host.Add<WithFriends>();
  friends.panel = &panel;
  friends.friendListParent = lobby.friendsContainer;
  // The hook is called after this function has returned, so it captures only the engine and takes
  // the parent with each call.
  friends.makeRow = [&engine](SceneObject& parent) { return &MakeFriendRow(engine, parent); };
  friends.searchInput = &SearchField(engine, &panel, {-90, 160});
  friends.searchImage =
      &MakeButton(engine, "SearchButton", &panel, {140, 50}, {180, 160}, "Search", [&friends] { friends.SearchBtn(); })
           .object();
  // The spinner has the search button's exact place and size and starts hidden, so one can stand
  // in for the other while a search runs.
  friends.loadingImage = &Label(engine, "SearchSpinner", &panel, {140, 50}, {180, 160}, "...", 30).object();
  friends.loadingImage->SetActive(false);
  friends.notFoundTxt = &Label(engine, "NotFound", &panel, {500, 36}, {0, 122}, "Player not found", 22).object();
  friends.notFoundTxt->SetActive(false);
  // Unlike the spinner and the not-found text, this message is left active when it is built.
  friends.noFriendMessage = &Label(engine, "NoFriendMessage", &panel, {500, 40}, {0, 0}, "No friends yet", 24).object();
  // The button is optional: without it the list is still built, only this way of opening it is
  // absent.
  if (lobby.withFriendsButton != nullptr) lobby.withFriendsButton->onClick.Listen([&friends] { friends.ShowFriendPannel(); });

  // The friend-online popup and the can't-play popup slide in at the top.
  SceneObject& popups = engine.CreateObject("FriendPopups", &root);
  SceneObject& online = Panel(engine, "FriendOnlinePopup", &popups, {420, 110}, {0, 300}, kPanel);
  SceneObject& cantPlay = Panel(engine, "CantPlayPopup", &popups, {420, 110}, {0, 300}, kPanel);
  // The component sits on the parent object, which stays active, and not on either popup. It can
  // therefore still run while both popups are switched off.
  ShowFriendIsOnine& show = popups.Add<ShowFriendIsOnine>();
  show.popUp = &online;
  show.Avatar = Panel(engine, "Avatar", &online, {70, 70}, {-160, 0}, kLight).Get<Image>();
  show.CustomAvatar = Panel(engine, "CustomAvatar", &online, {70, 70}, {-160, 0}, kLight).Get<Image>();
  show.starImage = Panel(engine, "Star", &online, {34, 34}, {-110, -30}, kButton).Get<Image>();
  show.LevelNum = &Label(engine, "LevelNum", &show.starImage->object(), {34, 34}, {0, 0}, "", 16, kDark);
  show.userName = &Label(engine, "UserName", &online, {220, 90}, {20, 0}, "", 20);
  MakeButton(engine, "ChallengeFriend", &online, {90, 44}, {160, 20}, "Play", [&show] { show.challengeButton(); });
  MakeButton(engine, "CloseOnline", &online, {44, 36}, {185, -30}, "X", [&show] { show.closeShowOnlinePopup(); });
  show.cantPlayPopup = &cantPlay;
  show.avatar1 = Panel(engine, "Avatar", &cantPlay, {70, 70}, {-160, 0}, kLight).Get<Image>();
  show.customAvatar1 = Panel(engine, "CustomAvatar", &cantPlay, {70, 70}, {-160, 0}, kLight).Get<Image>();
  show.userName1 = &Label(engine, "UserName", &cantPlay, {300, 90}, {40, 0}, "", 20);
  MakeButton(engine, "CloseCantPlay", &cantPlay, {44, 36}, {185, -30}, "X", [&show] { show.closeCantPlayPopup(); });
  // Links the popups to the friends list built above, so the list has to exist before this point.
  show.withFriends = &friends;
  online.SetActive(false);
  cantPlay.SetActive(false);
}

// The kCards rows are filled by position, so the order of these fields must match the order of
// values there. In each row the prize is 1.9 times the fee: 50 gives 95, 100 gives 190 and 250
// gives 475.
struct CardValues {
  const char* city;
  int mode;
  int32_t tier;
  int64_t fee, prize;
  const char* rules;
  bool call8, callAll, call9, guide;
};

// The challenge stake cards: scene data.
constexpr CardValues kCards[] = {
    {"London", 0, 1, 50, 95, "Standard rules", false, false, false, true},
    {"Paris", 1, 2, 100, 190, "Nine ball", false, false, true, true},
    {"Tokyo", 0, 3, 250, 475, "Call the 8", true, false, false, false},
};

// Builds the outgoing side first, the stake cards and the wait popup that MatchWithFriend drives,
// and then the incoming side with its own RequestChallenge component. The two sides share no
// widgets.
void BuildChallenges(Engine& engine, SceneObject& root, MainMenuManager& lobby) {
  SceneObject& panel = Panel(engine, "MatchWithFriendPanel", &root, {900, 460}, {0, 0}, kPanel);
  Label(engine, "Title", &panel, {600, 50}, {0, 190}, "Challenge a friend", 32).bold = true;
  // On an object of its own: the panel starts hidden, and the rows reach the
  // stake panel's controller before it was ever shown.
  MatchWithFriend& stake = engine.CreateObject("MatchWithFriend", &root).Add<MatchWithFriend>();
  stake.panel = &panel;
  for (size_t i = 0; i < std::size(kCards); ++i) {
    const CardValues& v = kCards[i];
    // Cards are centred 290 units apart, at -290, 0 and 290. Being 260 wide they leave gaps of 30
    // and reach to 420 on either side, inside the 900-wide panel's 450. A fourth card would be
    // centred at 580, outside the panel, so adding one means changing this spacing.
    SceneObject& card = Panel(engine, "ChallengeCard" + std::to_string(i + 1), &panel, {260, 300},
                              {-290.0f + 290.0f * static_cast<float>(i), 0}, kDark);
    // This reference names the component on the card, not a loop variable, so the handlers below
    // that capture it stay bound to their own card after the loop moves on.
    FriendChallengeButton& b = card.Add<FriendChallengeButton>();
    b.cityName = v.city;
    b.gameMode = v.mode;
    b.betIndex = v.tier;
    b.mBetAmount = v.fee;
    b.mPrizeAmount = v.prize;
    b.mRules = v.rules;
    b.mCall8Ball = v.call8;
    b.mCallAllShots = v.callAll;
    b.mCall9Ball = v.call9;
    b.showGuideLine = v.guide;
    SceneObject& front = engine.CreateObject("FirstPage", &card);
    Label(engine, "City", &front, {240, 40}, {0, 110}, v.city, 28);
    Label(engine, "Fee", &front, {240, 36}, {0, 50}, "Entry " + std::to_string(v.fee), 24);
    Label(engine, "Prize", &front, {240, 36}, {0, 10}, "Prize " + std::to_string(v.prize), 24);
    MakeButton(engine, "Rules", &front, {120, 40}, {0, -40}, "Rules", [&b] { b.ShowRules(); });
    MakeButton(engine, "ChallengeButton", &front, {200, 54}, {0, -110}, "Challenge", [&b] { b.ChallangeButton(); });
    SceneObject& back = engine.CreateObject("RulePage", &card);
    Label(engine, "RulesText", &back, {240, 160}, {0, 40}, v.rules, 22);
    MakeButton(engine, "Back", &back, {120, 40}, {0, -110}, "Back", [&b] { b.HideRules(); });
    // The card's component gets both faces so it can swap them. The rule face starts off, so a
    // card opens on its city, fee and prize.
    b.firstPage = &front;
    b.rulePage = &back;
    back.SetActive(false);
    // Fees are added in card order, so index 0 holds the fee of tier 1: the list ends up as 50,
    // 100, 250. The value is narrowed to 32 bits, so a fee in kCards must fit int32_t.
    stake.coinsForBet.push_back(static_cast<int32_t>(v.fee));
  }
  MakeButton(engine, "CloseMatchWithFriend", &panel, {180, 50}, {0, -195}, "Close",
             [&stake] { stake.CloseMatchWithFriendPannel(); });
  // The wait popup is a child of the root and not of the stake panel, so it can be shown while the
  // stake panel is closed.
  SceneObject& wait = Panel(engine, "ChallengeWaitPopup", &root, {480, 200}, {0, 0}, kCover);
  Label(engine, "WaitTitle", &wait, {440, 50}, {0, 40}, "Waiting for your friend", 28);
  stake.timerPopup = &wait;
  stake.timerText = &Label(engine, "TimerText", &wait, {300, 50}, {0, -30}, "", 30);
  wait.SetActive(false);
  panel.SetActive(false);

  // The incoming challenge, with the lobby's other challenge objects.
  SceneObject* holder = lobby.friendChallangeRequest != nullptr ? lobby.friendChallangeRequest : &root;
  SceneObject& request = engine.CreateObject("RequestChallenge", holder);
  // The component goes on the outer object, which is left active here, while only the popup inside
  // it is hidden. Putting it on the popup would switch it off together with the popup.
  RequestChallenge& incoming = request.Add<RequestChallenge>();
  SceneObject& popup = Panel(engine, "ChallengeRequestPopup", &request, {520, 240}, {0, 120}, kPanel);
  // Despite its name this field gets the whole popup panel, not one of its buttons.
  incoming.challengeBtn = &popup;
  incoming.Avatar = Panel(engine, "Avatar", &popup, {80, 80}, {-190, 40}, kLight).Get<Image>();
  incoming.CustomAvatar = Panel(engine, "CustomAvatar", &popup, {80, 80}, {-190, 40}, kLight).Get<Image>();
  incoming.starImage = Panel(engine, "Star", &popup, {34, 34}, {-190, -20}, kButton).Get<Image>();
  incoming.LevelNum = &Label(engine, "LevelNum", &incoming.starImage->object(), {34, 34}, {0, 0}, "", 16, kDark);
  incoming.userName = &Label(engine, "UserName", &popup, {340, 120}, {50, 40}, "", 22);
  MakeButton(engine, "AcceptChallenge", &popup, {160, 50}, {-90, -80}, "Accept", [&incoming] { incoming.OnClickAccept(); });
  MakeButton(engine, "DeclineChallenge", &popup, {160, 50}, {90, -80}, "Decline",
             [&incoming] { incoming.closeRequestPopup(); });
  popup.SetActive(false);
  InstallFriendMatchCheck(engine);
}

// The own profile panel inside the lobby's profile popup.
void BuildOwnProfile(Engine& engine, MainMenuManager& lobby) {
  // Without a profile popup there is nothing to attach to, and the rest of the lobby is built as
  // usual.
  if (lobby.profilePopUp == nullptr) return;
  SceneObject& popup = *lobby.profilePopUp;
  LoadProfileOnStart& own = popup.Add<LoadProfileOnStart>();
  // A reference into the component, so the assignments through v fill own.view directly. The
  // progress text and the level bar belong to the component itself and are set through own.
  ProfileView& v = own.view;
  v.rank = &Label(engine, "ProfileRank", &popup, {300, 30}, {40, 20}, "", 20);
  v.id = &Label(engine, "ProfileFriendCode", &popup, {400, 30}, {0, 150}, "", 22, kButton);
  v.win = &Label(engine, "ProfileWins", &popup, {200, 30}, {-170, -5}, "", 20);
  v.percent = &Label(engine, "ProfileRate", &popup, {120, 30}, {0, -5}, "", 20);
  v.tournamentWin = &Label(engine, "ProfileTournaments", &popup, {200, 30}, {170, -5}, "", 20);
  v.point = &Label(engine, "ProfilePoints", &popup, {120, 26}, {-200, -30}, "", 18);
  own.progressPoint = &Label(engine, "ProfileProgress", &popup, {260, 26}, {60, -30}, "", 18);
  SceneObject& bar = Panel(engine, "ProfileLevelBar", &popup, {200, 8}, {60, -46}, kButton);
  own.levelProgress = bar.Get<Image>();
  own.levelProgress->type = Image::Type::Filled;
  v.avatar = Panel(engine, "ProfileAvatar", &popup, {80, 80}, {-230, 80}, kLight).Get<Image>();
  v.CustomAvatar = Panel(engine, "ProfileCustomAvatar", &popup, {80, 80}, {-230, 80}, kLight).Get<Image>();
  // The custom picture covers the same spot as the plain avatar, so it starts hidden and the plain
  // one shows until this is changed.
  v.CustomAvatar->object().SetActive(false);
  v.crown = Panel(engine, "ProfileCrown", &popup, {40, 30}, {-230, 130}, kButton).Get<Image>();
  v.crown->object().SetActive(false);
  v.flag = Panel(engine, "ProfileFlag", &popup, {48, 32}, {230, 80}, kLight).Get<Image>();
  v.starsForLevels = lobby.starsForLevels;
  // The 16 trophy tiles in two rows of eight, in the lobby's trophy list.
  SceneObject* list = lobby.trophyContainer != nullptr ? lobby.trophyContainer : &popup;
  for (int i = 0; i < 16; ++i) {
    // The column is i % 8 in steps of 70, from -245 to 245, and the row changes at i = 8. For i =
    // 9 that gives column 1, so x = -175, and y = 30. Tiles of 62 by 40 keep gaps of 8 across and
    // 4 between the rows.
    const float x = -245.0f + 70.0f * static_cast<float>(i % 8), y = i < 8 ? 74.0f : 30.0f;
    SceneObject& tile = Panel(engine, "Trophy" + std::to_string(i + 1), list, {62, 40}, {x, y}, kDark);
    tile.Add<FadeGroup>();
    // Only the tile is handed on below, with no pointers to its children. Code that fills a tile
    // has to reach Active, Text and Check through it, so keep these names.
    Panel(engine, "Active", &tile, {24, 24}, {0, 6}, kButton);
    Label(engine, "Text", &tile, {62, 12}, {0, -14}, "", 8);
    Label(engine, "Check", &tile, {16, 16}, {22, 12}, "v", 14, kButton).object().SetActive(false);
    // Both lists grow in step: entry i of each belongs to tile "Trophy" plus i + 1. Adding to one
    // without the other would break that match.
    v.trophyiesCollected.push_back(&tile);
    v.trophySprites.push_back("Trophy" + std::to_string(i + 1));
  }
}

// The ports live in the engine's context, so a new lobby overwrites the handlers of the one
// before. Handlers that need the game manager look it up at each call and, when there is none, do
// nothing or answer false or null.
void WireSocialPorts(Engine& engine, MainMenuManager& lobby) {
  SocialPorts& ports = engine.Context<SocialPorts>();
  ports.click = [&engine] {
    if (AudioSoucesManager* a = AudioSoucesManager::Instance(engine)) a->PlayButtonClickAudio();
  };
  ports.lobbyStar = [&lobby](int32_t level) -> std::string {
    // A level may have no star; the caller then gets an empty string instead of an entry of
    // starsForLevels.
    auto star = MainMenuManager::GetStarDependOnLevel(level);
    return star ? lobby.starsForLevels[static_cast<size_t>(*star)] : std::string();
  };
  ports.notEnoughCoins = [&lobby] { lobby.OpenNotEnoughtPanel(NotEnoughType::noCoinForGame); };
  ports.openFriendsPopup = [&lobby] { lobby.handleWithFriendsClicked(); };
  ports.popupMessage = [&engine](const std::string& term) {
    if (GameManager* gm = GameManager::instance(engine)) gm->PopupMessage(term);
  };
  ports.notifyWhenFriendOnline = [&engine] {
    GameManager* gm = GameManager::instance(engine);
    return gm != nullptr && gm->NotifyWhenFriendOnline();
  };
  ports.practiceMode = [&engine] {
    GameManager* gm = GameManager::instance(engine);
    return gm != nullptr && gm->isPracticeMode;
  };
  // The mode crosses the port as a plain int, so callers must pass the number of a
  // GameManager::GameMode value.
  ports.setGameMode = [&engine](int mode) {
    if (GameManager* gm = GameManager::instance(engine)) gm->mGameMode = static_cast<GameManager::GameMode>(mode);
  };
  // Hands out a pointer to the game manager's own list, so changes made through it are seen there.
  // Callers must allow for null and should ask again rather than keep the pointer.
  ports.friendisOnline = [&engine]() -> std::vector<std::string>* {
    GameManager* gm = GameManager::instance(engine);
    return gm != nullptr ? &gm->friendisOnline : nullptr;
  };
  ports.cupStatus = [&engine]() -> const std::vector<int32_t>* {
    GameManager* gm = GameManager::instance(engine);
    return gm != nullptr ? &gm->cupStatus : nullptr;
  };
  ports.frameCount = [&engine] { return engine.clock().frameCount(); };
}

}  // namespace

// Ports come first, so screen code that runs while the widgets are being built already finds them
// pointed at this lobby.
void BuildSocialScreens(Engine& engine, SceneObject& root, MainMenuManager& lobby) {
  WireSocialPorts(engine, lobby);
  BuildChallenges(engine, root, lobby);
  BuildFriends(engine, root, lobby);
  BuildOwnProfile(engine, lobby);
}

}  // namespace pool
