// The lobby scene against a real game server on loopback, driven through its
// controls by name as a player would, on the engine clock: the silent
// re-login at the first entry, the five login roads (e-mail, guest, the two
// social stand-ins, registration), the forgot-password popup with the mail in
// the server's outbox, the popups opened and closed one at a time, the play
// panels with their starting card, locks and tier tracking, the fee check,
// and a whole stake match against the computer back to the lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/bet_button.h"
#include "app/change_scene.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "app/main_menu_manager.h"
#include "app/reset_password_ui.h"
#include "app/scroll_snap.h"
#include "app/shell_links.h"
#include "app/stake_match_report.h"
#include "app/stake_tables.h"
#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_server.h"
#include "match/tutorial_component.h"
#include "match/match_table.h"
#include "match/window/match_view.h"
#include "rules/player.h"
#include "social/tournament.h"
#include "server/global_info.h"
#include "tests/loopback_game_server.h"

namespace pool {
namespace {

// Drives the game's lobby in an engine without a window, while a game server in the same test
// answers its requests. The fixture keeps the server and the written settings for a whole test,
// and a launch replaces only the engine, so accounts, saved logins and preferences carry over as
// they would when a player restarts the game. Tests find controls by name, invoke their buttons
// and then step the engine, either a fixed number of frames or until a condition holds. Results
// are read from three places that must agree: the visible objects, the engine's shared state and
// the rows stored on the server.
constexpr const char* kMasterKey = "LOBBYKEY1234";

// All options start as false. A registered match scene without tutorialsDone sends a new player
// from the login straight into Game0, so tests that go on in the lobby set both. The two match
// options are alternatives: no test sets them together.
struct LaunchOptions {
  bool withMatch = false;     ///< a match scene is registered, as the game program does
  bool windowMatch = false;   ///< the window's match scene (headless), with its result screen
  bool withChart = false;     ///< a stand-in bracket scene is registered
  bool tutorialsDone = false; ///< the first-match and one-ball tutorials are behind the player
};

// The test framework builds a new fixture object for each test, so accounts and balances of one
// test are not seen by another. Within a test they do persist, because Launch leaves server_ and
// config_ alone.
class LobbyScenario : public ::testing::Test {
 protected:
  // The server must exist before its settings can be written, and Launch reads those settings.
  // This first launch uses the default options; a test that needs a match or bracket scene calls
  // Launch again with its own.
  void SetUp() override {
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = kMasterKey, .folderPrefix = "pool_lobby_"});
    config_ = server_->WriteGameConfig();
    Launch();
  }
  // The engine goes first, while the server its services talk to still exists. This also removes
  // the log sink before lines_ is destroyed; plain member destruction would drop lines_ ahead of
  // engine_.
  void TearDown() override {
    engine_.reset();
    server_.reset();
  }

  void Launch(LaunchOptions options = {}) {
    // The assignment below would build the new engine before releasing the old one. Resetting
    // first makes sure that two engines do not use the same settings at the same time.
    engine_.reset();
    engine_ = std::make_unique<Engine>(GameEngineOptions(config_));
    if (options.withMatch) RegisterMatchScene(*engine_, ShotSettings{});
    if (options.windowMatch) RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    if (options.withChart) engine_->RegisterScene("ChartScene", [](Engine& e) { e.CreateObject("Chart"); });
    // This only ever writes 1. A launch without the option does not clear the flags but keeps what
    // earlier launches stored, which is what the restart at the end of the one-ball tutorial test
    // relies on.
    if (options.tutorialsDone) {
      engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
      engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    }
    // The sink is set before the boot so that the boot's own lines are kept too. Each launch sets
    // it on its new engine, and lines_ is not emptied in between, so it gathers the lines of all
    // launches of a test.
    engine_->log().SetSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(2);
  }

  Engine& engine() { return *engine_; }
  AccountServices& services() { return *engine().Context<AccountHub>().services; }
  GlobalInfo& info() { return engine().Context<GlobalInfo>(); }
  MainMenuManager& lobby() { return *MainMenuManager::Instance(engine()); }
  bool LoggedIn() { return GameManager::statics(engine()).loggedIn; }

  // Steps engine time only, 0.02 s a frame, so 50 frames make one engine second however fast they
  // run. Nothing here waits for the network; a step that depends on a server reply belongs in
  // RunUntil.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().Step(0.02f);
  }
  /// Frames until `done` holds or 10 s of real time pass.
  bool RunUntil(const std::function<bool()>& done, int seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the first step, so one that already holds costs no frame. It
    // is tested again before each look at the clock, so a last frame that satisfies it late still
    // counts as success. It runs once per frame and should therefore change nothing.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      // Gives the server real time to answer between frames. Without it engine time would race
      // ahead of the replies and run into the game's own time limits.
      services().Wait(1);
      engine().Step(0.02f);
    }
    return true;
  }

  SceneObject* Object(const std::string& name) { return engine().Find(name); }
  // The tests take a null from Find as "hidden", so this does not tell an inactive object from one
  // that was never created.
  bool Shown(const std::string& name) { return Object(name) != nullptr; }
  Button* ButtonOf(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr ? o->Get<Button>() : nullptr;
  }
  // False covers three cases: the object is hidden, it has no Button, or the button is locked. A
  // test that needs to tell them apart also checks Shown.
  bool Pressable(const std::string& name) {
    Button* b = ButtonOf(name);
    return b != nullptr && b->IsInteractable();
  }
  // Goes through the same onClick a touch ends in, but refuses a hidden or locked button. The
  // frame afterwards lets the lobby react, so a test that must see the state before that frame
  // invokes onClick itself.
  void Press(const std::string& name) {
    Button* b = ButtonOf(name);
    ASSERT_NE(b, nullptr) << name << " is not shown";
    ASSERT_TRUE(b->IsInteractable()) << name << " takes no press";
    b->onClick.Invoke();
    Frames(1);
  }
  void Type(const std::string& name, const std::string& text) {
    SceneObject* o = Object(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    o->Get<InputField>()->SetText(text);
  }
  // A missing label gives a marker with its name instead of an empty string, so a failed
  // comparison says which object was not there and cannot be mistaken for a label without text.
  std::string TextOf(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr && o->Get<Text>() != nullptr ? o->Get<Text>()->text : "<" + name + " hidden>";
  }
  // The "Message" label is read only while the dialog is up. An empty result therefore means that
  // no dialog is shown, and the login helpers use it as their sign of success.
  std::string Dialog() { return Shown("Dialog") ? TextOf("Message") : ""; }
  // The text is copied before OK is pressed, because the press takes the dialog away. With no
  // dialog nothing is pressed and the result is empty.
  std::string TakeDialog() {
    std::string said = Dialog();
    if (!said.empty()) Press("OK");
    return said;
  }
  // A login ends in one of two ways, logged in or with a dialog that explains the refusal. Waiting
  // for either keeps a refusal from using up the whole time limit; callers then assert an empty
  // dialog to exclude it.
  bool Answered() { return LoggedIn() || !Dialog().empty(); }

  /// The first lobby of a run signs in again without a tap; the stand-in has
  /// no earlier sign-in, so the login view comes back.
  void WaitForLoginView() { ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin"); })); }
  // Ends in the logged-in lobby view, so it does not suit a new player with a match scene
  // registered, whose login leads to Game0 instead. It works equally after a launch and after a
  // logout, since both come back to the login view.
  void GuestLogin() {
    WaitForLoginView();
    Press("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return Answered(); })) << "no answer to the guest login";
    ASSERT_EQ(Dialog(), "");
    ASSERT_TRUE(Shown("MMLoggedIN"));
  }
  // Also waits until no request is pending. Checks that a press on Create sends nothing depend on
  // this, as an older request would make Settled() false.
  void OpenRegisterForm() {
    Press("CreateAccount");
    ASSERT_TRUE(Shown("CreateAccountPopUp"));
    ASSERT_TRUE(RunUntil([&] { return Pressable("Create") && services().Settled(); })) << "the form never became ready";
  }
  // Writes all four fields each time, so nothing is left over from an earlier case. The country is
  // not part of it and keeps its last choice.
  void Fill(const std::string& nick, const std::string& email, const std::string& pass, const std::string& confirm) {
    Type("RegisterNickname", nick);
    Type("RegisterEmail", email);
    Type("RegisterPassword", pass);
    Type("RegisterConfirm", confirm);
  }
  BetButton* CardOf(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr ? o->Get<BetButton>() : nullptr;
  }
  // A lock has two halves, the visible Lock child and the card's FadeGroup refusing input, and
  // both must be in place. An absent card gives false, so callers open the panel first.
  bool CardLocked(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr && o->FindChild("Lock")->activeFlag() && !o->Get<FadeGroup>()->interactable;
  }

  /// The login view as a player finds it after a logout: shown, uncovered, its buttons taking presses.
  void ExpectLoginViewUsable() {
    // The press on Logout has already stepped one frame; the login view comes up with the next.
    Frames(1);
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(Shown("MMLogin"));
    EXPECT_FALSE(Shown("MMLoggedIN"));
    EXPECT_FALSE(Shown("loginGrayOut")) << "nothing covers the login view";
    EXPECT_FALSE(Shown("Updating"));
    for (const char* button : {"MainMenuLogin", "PlayAsGuest", "CreateAccount", "FbLogin", "GoogleLogin"})
      EXPECT_TRUE(Pressable(button)) << button;
  }
  // Starts from the login view and opens the popup itself. It returns as soon as the login is
  // answered, while the popup may still be closing, so a caller that looks at the views steps a
  // few more frames.
  void EmailLogin(const std::string& email, const std::string& pass) {
    Press("MainMenuLogin");
    Type("LoginEmail", email);
    Type("LoginPassword", pass);
    Press("Login");
    ASSERT_TRUE(RunUntil([&] { return Answered(); }));
    ASSERT_EQ(Dialog(), "");
  }
  void RegisterAccount(const std::string& nick, const std::string& email) {
    OpenRegisterForm();
    Fill(nick, email, "secret", "secret");
    // One step of the arrow chooses a country, without which Create would refuse the form.
    Press("CountryDown");
    Press("Create");
    ASSERT_TRUE(RunUntil([&] { return Answered(); }));
    ASSERT_EQ(Dialog(), "");
  }
  // This is the game's own idea of its presence, 1 in the lobby and 2 in a match, not what the
  // server has stored. NextHeartbeat shows what is actually reported.
  int32_t Presence() { return GameManager::statics(engine()).status; }
  /// Steps until the next presence report is on its way (the heartbeat beats
  /// every 8 s of engine time), waits for its answer and returns its address.
  std::string NextHeartbeat() {
    std::string address;
    // 450 frames are 9 s of engine time, a little more than one 8 s beat, so at least one report
    // falls due. The loop ends on the frame the report is found.
    for (int i = 0; i < 450 && address.empty(); ++i) {
      engine().Step(0.02f);
      // A report is recognised by its address, which is the key of the table of pending requests.
      // The look follows each step directly, before the reply has been waited for, while the entry
      // is still there.
      for (const auto& pending : services().net().analysisDict)
        if (pending.first.find("/OnlineStatus?") != std::string::npos) address = pending.first;
    }
    // The entry leaves the table when the request ends, whether it was answered or failed. That is
    // why this also works with the server stopped, and why the reachable flag can be read
    // afterwards.
    EXPECT_TRUE(RunUntil([&] {
      for (const auto& pending : services().net().analysisDict)
        if (pending.first.find("/OnlineStatus?") != std::string::npos) return false;
      return true;
    })) << "the report was never answered";
    return address;
  }
  // Reads the flag the heartbeat's outcome sets. The lobby object holds a copy of its own that
  // follows a frame later, so the two can differ for a moment.
  bool ServerReachable() { return services().roads().lobby.dbServerConnected; }
  /// On the result screen of a match, a moment after it was decided.
  void DecideTheMatch() {
    // Sets the outcome directly instead of playing. It needs the window's match scene, as that one
    // brings the result screen.
    engine().Context<Player>().win = 1;
    // The division turns the delay into frames; the two extra ones cover the rounding down and the
    // frame in which the decision is noticed.
    Frames(static_cast<int>(MatchView::kResultDelay / 0.02f) + 2);
    ASSERT_TRUE(Shown("ResultPanel"));
  }

  std::string config_;
  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  // Log lines from all launches of the test, written by the sink that Launch installs on each
  // engine.
  std::vector<std::string> lines_;
};

// ---- Login roads -----------------------------------------------------------------------------

TEST_F(LobbyScenario, FirstEntry_SignsInAgainWithoutATap_OnlyOnceARun) {
  // A fresh install: the silent Play Games sign-in finds no earlier sign-in,
  // and the login view comes back with its five roads.
  WaitForLoginView();
  EXPECT_FALSE(Shown("socialSigninAnimation"));
  EXPECT_FALSE(Shown("MMLoggedIN"));
  EXPECT_FALSE(Shown("m_AppleLogiin")) << "no Sign in with Apple on this platform";
  // With no Apple button the three remaining buttons share the column evenly, 150 apart and
  // centred on 0.
  EXPECT_EQ(Object("FbLogin")->rect().offset.y, 150);
  EXPECT_EQ(Object("GoogleLogin")->rect().offset.y, 0);
  EXPECT_EQ(Object("PlayAsGuest")->rect().offset.y, -150);

  // A Facebook sign-in, then the app is closed without a logout.
  Press("FbLogin");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  ASSERT_EQ(Dialog(), "");
  const int32_t id = info().myProfile.user_id;

  // The next launch signs the player in again on its first lobby: the
  // Facebook login is still valid, so no button is pressed. (The closed
  // launch's presence has run out on the server by then.)
  server_->offset += 60;
  Launch();
  // Launch has stepped two frames by now, so the silent sign-in has started but is not yet
  // finished.
  EXPECT_FALSE(Shown("MMLogin")) << "the login view is hidden while the sign-in runs";
  ASSERT_TRUE(RunUntil([&] { return LoggedIn(); })) << Dialog();
  Frames(2);
  EXPECT_TRUE(Shown("MMLoggedIN"));
  EXPECT_EQ(info().myProfile.user_id, id);
  EXPECT_EQ(TextOf("Nickname"), "Facebook Player");
  EXPECT_FALSE(Shown("socialSigninAnimation"));

  // A later lobby start in the same run goes straight to the logged-in view.
  GameManager::instance(engine())->LoadScene("MainLobby");
  Frames(2);
  EXPECT_TRUE(Shown("MMLoggedIN"));
  EXPECT_FALSE(Shown("MMLogin"));
  EXPECT_FALSE(Shown("socialSigninAnimation"));

  // After a logout the next launch stays on the login view.
  Press("Logout");
  Launch();
  WaitForLoginView();
  // The login view alone does not prove that the sign-in has given up, so a few more frames give a
  // late one the chance to show.
  Frames(10);
  EXPECT_FALSE(LoggedIn());
}

TEST_F(LobbyScenario, Register_Logout_EmailLogin_Guest_EachShowsTheNickname) {
  WaitForLoginView();
  OpenRegisterForm();
  Fill("Ann", "ann@example.com", "secret", "secret");
  Press("CountryDown");
  // The first step down from "nothing chosen" lands on the first name of the list.
  EXPECT_EQ(TextOf("Country"), "Afghanistan");
  Press("Create");
  ASSERT_TRUE(RunUntil([&] { return Answered(); })) << "no answer to the registration";
  ASSERT_EQ(Dialog(), "");
  Frames(6);  // the popup's close
  EXPECT_TRUE(Shown("MMLoggedIN"));
  EXPECT_FALSE(Shown("MMLogin"));
  EXPECT_FALSE(Shown("CreateAccountPopUp"));
  EXPECT_EQ(TextOf("Nickname"), "Ann");
  // The label shows a shortened amount, so the expected value goes through the same formatting
  // rather than being compared as a bare number.
  EXPECT_EQ(TextOf("CoinAmount"), MainMenuManager::normalizeMoney(std::to_string(info().coin)));
  EXPECT_GT(info().coin, 0);

  Press("Logout");
  // The login flag and the scene are already right after the press's own frame; the login view is
  // checked one frame later.
  EXPECT_FALSE(LoggedIn());
  EXPECT_EQ(engine().activeSceneName(), "MainLobby0");
  Frames(1);
  ASSERT_TRUE(Shown("MMLogin")) << "logout shows the login view again";
  EXPECT_FALSE(Shown("MMLoggedIN"));

  Press("MainMenuLogin");
  ASSERT_TRUE(Shown("LoginPopUp"));
  EXPECT_EQ(Object("LoginPopUp")->Get<Animator>()->GetInteger("State"), 1);
  Type("LoginEmail", "ann@example.com");
  Type("LoginPassword", "secret");
  Press("Login");
  EXPECT_FALSE(Pressable("Login")) << "locked while the login runs";
  EXPECT_TRUE(Shown("loginGrayOut"));
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  ASSERT_EQ(Dialog(), "");
  Frames(6);
  EXPECT_EQ(TextOf("Nickname"), "Ann");
  EXPECT_FALSE(Shown("LoginPopUp")) << "the login popup closes with the view change";
  EXPECT_FALSE(Shown("loginGrayOut"));

  Press("Logout");
  Frames(1);
  GuestLogin();
  const int32_t id = info().myProfile.user_id;
  EXPECT_EQ(TextOf("Nickname"), "Guest" + std::to_string(id));
  EXPECT_FALSE(Shown("Updating"));
  // The password was typed for the registration and again for the e-mail login, and lines_ still
  // holds the log of both, so this covers each of them.
  for (const auto& l : lines_) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

TEST_F(LobbyScenario, SocialStandIns_FacebookAndPlayGamesSignInWithTheirPlayers) {
  struct Case {
    const char* button;
    const char* nickname;
  };
  const Case cases[] = {{"FbLogin", "Facebook Player"}, {"GoogleLogin", "Play Games Player"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A new engine for each case keeps the first sign-in's state in memory out of the second.
    Launch();
    WaitForLoginView();
    Press(c.button);
    EXPECT_TRUE(Shown("loginGrayOut"));
    ASSERT_TRUE(RunUntil([&] { return Answered(); }));
    ASSERT_EQ(Dialog(), "");
    Frames(2);
    EXPECT_TRUE(Shown("MMLoggedIN"));
    EXPECT_EQ(TextOf("Nickname"), c.nickname);
    EXPECT_FALSE(Shown("loginGrayOut"));
    EXPECT_FALSE(Shown("socialSigninAnimation"));
    // Needed for the next case too: a social login left open would be resumed silently by the next
    // launch, and the wait for the login view would run out.
    Press("Logout");
  }
}

TEST_F(LobbyScenario, EveryLogoutGivesBackAUsableLoginView_EmailTwiceThenGuestTwice) {
  WaitForLoginView();
  RegisterAccount("Bea", "bea@example.com");
  Press("Logout");
  ExpectLoginViewUsable();
  // The second round starts from a login view that followed an e-mail login and its logout, so a
  // cover or a locked button left behind by the first round shows up here.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("e-mail login " + std::to_string(round));
    EmailLogin("bea@example.com", "secret");
    Frames(6);
    EXPECT_EQ(TextOf("Nickname"), "Bea");
    Press("Logout");
    ExpectLoginViewUsable();
  }
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("guest login " + std::to_string(round));
    GuestLogin();
    EXPECT_EQ(TextOf("Nickname"), "Guest" + std::to_string(info().myProfile.user_id));
    Press("Logout");
    ExpectLoginViewUsable();
  }
}

TEST_F(LobbyScenario, TheCueListKeepsTheWholeCatalogueAcrossLogoutsAndEachLoginMarksTheOwnedCues) {
  WaitForLoginView();
  RegisterAccount("Cid", "cid@example.com");
  // A reference to the live list, not a copy, so the checks below see what each logout and login
  // did to it.
  const std::vector<TableItem>& cues = info().cue_List;
  ASSERT_EQ(cues.size(), 50u);
  // The player owns cues 4 and 9 on the server and plays with cue 4.
  const int32_t id = info().myProfile.user_id;
  // Both rows use the same bound id through ?1. Owning alone gives BOUGHT, as for cue 9; the cue
  // column set next is what makes cue 4 USING.
  server_->Store("INSERT INTO owned (user_id, catalogue, num) VALUES (?1, 'data_cue', 4), (?1, 'data_cue', 9)", id);
  server_->Store("UPDATE users SET cue = 4 WHERE id = ?", id);
  // In the first round no owned cue has been loaded before the logout. Only the second one shows
  // that the logout clears the marks, when cue 4 has to go from USING back to its starting mode.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("login " + std::to_string(round));
    Press("Logout");
    Frames(1);
    ASSERT_EQ(cues.size(), 50u) << "the whole catalogue after the logout";
    // Back to the starting modes: for sale, but the eight tournament prizes.
    for (size_t i = 0; i < cues.size(); ++i) {
      // The search starts at the second entry, so the number in tournamentCue[0] does not count as
      // a prize. Position i in the catalogue is the cue's number.
      const bool prize = std::find(info().tournamentCue.begin() + 1, info().tournamentCue.end(),
                                   static_cast<int32_t>(i)) != info().tournamentCue.end();
      EXPECT_EQ(cues[i].purchase_mode, prize ? PURCHASE_MODE::TOURNAMENT : PURCHASE_MODE::SHOULDBUY) << i;
    }
    EmailLogin("cid@example.com", "secret");
    ASSERT_EQ(cues.size(), 50u);
    EXPECT_EQ(cues[4].purchase_mode, PURCHASE_MODE::USING);
    EXPECT_EQ(cues[9].purchase_mode, PURCHASE_MODE::BOUGHT);
    EXPECT_EQ(cues[5].purchase_mode, PURCHASE_MODE::SHOULDBUY);
  }
}

TEST_F(LobbyScenario, PresenceIsTwoInAMatchAndOneInTheLobbyThroughTheResultScreensButtons) {
  Launch({.windowMatch = true, .tutorialsDone = true});
  GuestLogin();
  EXPECT_EQ(Presence(), 1);
  Press("PracticeMode");
  Press("Medium");
  Frames(2);
  ASSERT_EQ(engine().activeSceneName(), "Game0");
  EXPECT_EQ(Presence(), 2);

  DecideTheMatch();
  Press("PlayAgain");
  Frames(2);
  EXPECT_EQ(engine().activeSceneName(), "Game0");
  // DecideTheMatch had set this to 1, so a 0 can only come from a match set up anew; the scene
  // name is the same before and after.
  EXPECT_EQ(engine().Context<Player>().win, 0) << "a fresh match";
  EXPECT_EQ(Presence(), 2) << "still in a match";

  DecideTheMatch();
  Press("BackToLobby");
  Press("BackToLobby");
  // The scene change waits half a second; the second press starts nothing.
  Frames(static_cast<int>(ChangeScene::kWaitSeconds / 0.02f) - 3);
  // Half a second is 25 frames. The two presses stepped one each and the 22 just stepped make 24,
  // so the change is still a frame away.
  EXPECT_EQ(engine().activeSceneName(), "Game0");
  for (int i = 0; i < 50 && engine().activeSceneName() != "MainLobby0"; ++i) Frames(1);
  EXPECT_EQ(engine().activeSceneName(), "MainLobby0");
  Frames(1);
  EXPECT_EQ(Presence(), 1);
  EXPECT_TRUE(LoggedIn()) << "a practice match keeps the login of a logged-in player";
  EXPECT_TRUE(Shown("MMLoggedIN"));
}

TEST_F(LobbyScenario, TheHeartbeatReportsPresenceAndSeatAndAFailedOneMarksTheServerUnreachable) {
  Launch({.windowMatch = true, .tutorialsDone = true});
  GuestLogin();
  const std::string guid = GameManager::statics(engine()).instanceID;
  const std::string user = std::to_string(info().myProfile.user_id);
  const std::string lobbyBeat = NextHeartbeat();
  // The three ampersands in a row are the separators around two empty places. A tournament seat
  // fills them with tpos and tid, as seen further down.
  EXPECT_NE(lobbyBeat.find("/OnlineStatus?status=1&appguid=" + guid + "&&&userId=" + user), std::string::npos)
      << lobbyBeat;
  EXPECT_TRUE(ServerReachable());
  EXPECT_TRUE(lobby().dbServerConnected);

  server_->Stop();
  // The report is still sent and found as pending, then ends in failure because nobody answers.
  NextHeartbeat();
  EXPECT_FALSE(ServerReachable()) << "a failed report";
  Frames(1);
  EXPECT_FALSE(lobby().dbServerConnected) << "the lobby's shop button hears of it";
  // The running game keeps its settings, so the next beat tests that the restarted server is
  // reached with no new launch or login.
  ASSERT_GT(server_->Start(), 0);
  NextHeartbeat();
  EXPECT_TRUE(ServerReachable()) << "the next report got through";

  // Three reports within the first turn's 30 s, so nobody shoots meanwhile.
  Press("PracticeMode");
  Press("Low");
  Frames(2);
  // Beats come every 8 s, so three of them take about 24 s of engine time, inside the 30 s of the
  // first turn.
  const std::string match = NextHeartbeat();
  EXPECT_NE(match.find("/OnlineStatus?status=2&appguid=" + guid + "&&&userId=" + user), std::string::npos) << match;
  // In a tournament match the seat goes with it, until the match counts as lost.
  info().game_type = static_cast<int32_t>(GameType::Tournament);
  // Starts from default values, so the seat below is the only thing set and MeLost is not carried
  // over from anything earlier.
  engine().Context<Tournament>() = Tournament{};
  engine().Context<Tournament>().pos = 3;
  engine().Context<Tournament>().t_id = 90;
  const std::string seated = NextHeartbeat();
  EXPECT_NE(seated.find("/OnlineStatus?status=2&appguid=" + guid + "&tpos=3&tid=90&userId=" + user),
            std::string::npos)
      << seated;
  // The position and the tournament id stay set. Since the address loses them all the same, the
  // flag alone decides whether the seat is reported.
  engine().Context<Tournament>().MeLost = true;
  const std::string lost = NextHeartbeat();
  EXPECT_NE(lost.find("/OnlineStatus?status=2&appguid=" + guid + "&&&userId=" + user), std::string::npos) << lost;
}

TEST_F(LobbyScenario, RegisterForm_ShowsEachCheckInTheOkDialogAndSendsNothing) {
  WaitForLoginView();
  OpenRegisterForm();
  struct Case {
    const char *nick, *email, *pass, *confirm;
    bool chooseCountry;
    const char* message;
  };
  // In order: the country stays chosen once chosen.
  const Case cases[] = {
      {"Ann", "a@example.com", "pw", "pw", false, "Please select your Country"},
      {"Ann", "", "pw", "pw", true, "Please input your email address"},
      {"", "", "", "", false, "Please input your email address"},
      {"Ann", "a@example.com", "", "", false, "Please input your Password"},
      {"Ann", "a@example.com", "pw", "pw ", false, "Please make sure your passwords match"},
      {"", "a@example.com", "pw", "pw", false, "Please input your Nickname"},
  };
  // The cases pin the order of the checks: country, e-mail, password, matching passwords,
  // nickname. With everything empty the e-mail is asked for first, and two empty passwords ask for
  // a password although they match. "pw" against "pw " shows that spaces count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Fill(c.nick, c.email, c.pass, c.confirm);
    // Pressed in one case only. The choice lasts, so the later cases reach the checks behind the
    // country without choosing again.
    if (c.chooseCountry) Press("CountryDown");
    Press("Create");
    EXPECT_EQ(TakeDialog(), c.message);
    // OpenRegisterForm ended with no request pending, so anything unsettled here would come from
    // this press.
    EXPECT_TRUE(services().Settled()) << "nothing is sent";
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(Shown("CreateAccountPopUp")) << "the form stays open with its entries";
  }
  Press("CloseRegister");
  Frames(6);
  EXPECT_FALSE(Shown("CreateAccountPopUp"));
  EXPECT_TRUE(Shown("MMLogin"));
}

TEST_F(LobbyScenario, CountryList_ScrollsItsRowsAndARowOrTheArrowsChooseTheCountry) {
  WaitForLoginView();
  OpenRegisterForm();
  EXPECT_TRUE(Shown("countryTextPlaceHolder"));
  EXPECT_FALSE(Shown("CountryList"));
  Press("CountryBox");
  ASSERT_TRUE(Shown("CountryList"));
  EXPECT_EQ(TextOf("countryText"), "Choose your country");
  SceneObject* content = Object("CountryContent");
  ASSERT_NE(content, nullptr);
  // One row for each country that can be chosen; the rows are the children that scroll with this
  // object.
  EXPECT_EQ(content->children().size(), 237u) << "every name but \"Unknown\" has a row";
  EXPECT_FALSE(Shown("Country_Unknown"));
  Press("Country_Germany");
  EXPECT_FALSE(Shown("CountryList"));
  EXPECT_TRUE(Shown("Create"));
  EXPECT_EQ(TextOf("Country"), "Germany");
  EXPECT_FALSE(Shown("countryTextPlaceHolder"));
  // The arrows step the label the checks read, round the ends of the list.
  Press("CountryDown");
  EXPECT_EQ(TextOf("Country"), "Ghana");
  Press("CountryUp");
  Press("CountryUp");
  // Two steps up from Ghana pass Germany and reach Georgia, one before the row that was pressed.
  EXPECT_EQ(TextOf("Country"), "Georgia");
  // Reopened, the list shows the chosen row and names it.
  Press("CountryBox");
  // The label now says Georgia, yet the list's heading still names Germany: it follows the row
  // last pressed in the list, while the arrows change only the label.
  EXPECT_EQ(TextOf("countryText"), "Germany");
  EXPECT_GT(content->rect().offset.y, 0);
}

TEST_F(LobbyScenario, WrongPassword_ShowsItsMessageAndTheLoginButtonComesBack) {
  WaitForLoginView();
  Press("MainMenuLogin");
  Type("LoginEmail", "nobody@example.com");
  Type("LoginPassword", "wrong");
  Press("Login");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  // No account has this address. The game words an unknown address and a wrong password alike.
  EXPECT_EQ(TakeDialog(), "Invalid Email / Password");
  Frames(1);
  EXPECT_FALSE(LoggedIn());
  EXPECT_TRUE(Pressable("Login"));
  EXPECT_FALSE(Shown("loginGrayOut"));
}

TEST_F(LobbyScenario, EmptyInputs_AskForTheEmailFirst) {
  WaitForLoginView();
  Press("MainMenuLogin");
  // With both fields empty only the e-mail is asked for; the password has its turn once an address
  // is there. Each refusal comes from the game itself, so no request goes out.
  Press("Login");
  EXPECT_EQ(TakeDialog(), "Please input your email address");
  Type("LoginEmail", "a@example.com");
  Press("Login");
  EXPECT_EQ(TakeDialog(), "Please input your Password");
  EXPECT_TRUE(services().Settled());
}

TEST_F(LobbyScenario, ForgotPassword_MailsTheResetIntoTheServersOutbox) {
  WaitForLoginView();
  OpenRegisterForm();
  // The server mails only addresses it knows, so the account has to exist first.
  Fill("Bea", "bea@example.com", "secret", "secret");
  Press("CountryDown");
  Press("Create");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  Press("Logout");
  Frames(1);

  Press("MainMenuLogin");
  Press("forgetButton");
  Frames(6);
  EXPECT_FALSE(Shown("LoginPopUp")) << "the login popup closes for the forgot popup";
  ASSERT_TRUE(Shown("ForgotPopUp"));
  Type("ForgotEmail", "");
  Press("recoverButton");
  EXPECT_EQ(TakeDialog(), "Please input your email address");
  Type("ForgotEmail", "bea@example.com");
  Press("recoverButton");
  // Unlike the refusal of the empty field, this dialog waits for the server's reply, so it has to
  // be waited for.
  ASSERT_TRUE(RunUntil([&] { return !Dialog().empty(); }));
  EXPECT_EQ(TakeDialog(), "Please check your email to reset the password");
  const std::filesystem::path outbox = server_->dir / "server" / "outbox";
  ASSERT_TRUE(std::filesystem::exists(outbox));
  int mails = 0;
  for ([[maybe_unused]] const auto& mail : std::filesystem::directory_iterator(outbox)) ++mails;
  // The attempt with the empty field stopped before the server and left no mail.
  EXPECT_EQ(mails, 1);
  Press("CloseForgot");
  Frames(6);
  EXPECT_FALSE(Shown("ForgotPopUp"));

  // The separate reset view sends what its field holds, unchecked: the server
  // answers an address it does not know with its own message, and mails a known one.
  SceneObject& view = engine().CreateObject("ResetPasswordView");
  ResetPasswordUI& reset = view.Add<ResetPasswordUI>();
  // The view is put together by hand, so its field has to be connected before the button's handler
  // reads it.
  reset.email = &view.Add<InputField>();
  for (const char* typed : {"", "nobody@example.com"}) {
    reset.email->SetText(typed);
    reset.OnResetBtn();
    ASSERT_TRUE(RunUntil([&] { return !Dialog().empty(); })) << "'" << typed << "'";
    EXPECT_EQ(TakeDialog(), "Could not find an account with that email") << "'" << typed << "'";
  }
  reset.email->SetText("bea@example.com");
  reset.OnResetBtn();
  ASSERT_TRUE(RunUntil([&] { return !Dialog().empty(); }));
  EXPECT_EQ(TakeDialog(), "Please check your email to reset the password");
  mails = 0;
  for ([[maybe_unused]] const auto& mail : std::filesystem::directory_iterator(outbox)) ++mails;
  // Counted afresh: one mail from the popup and one from this view. The empty and the unknown
  // address added none.
  EXPECT_EQ(mails, 2);
}

// ---- The logged-in view ---------------------------------------------------------------------------

TEST_F(LobbyScenario, Popups_OpenOneAtATimeAndTheShopNeedsTheServer) {
  Launch({.withMatch = true, .tutorialsDone = true});
  GuestLogin();
  Press("openProfileButton");
  ASSERT_TRUE(Shown("ProfilePopUp"));
  EXPECT_EQ(TextOf("ProfileNickname"), info().myProfile.Nickname);
  EXPECT_FALSE(Shown("PlayButtons")) << "the profile covers the lobby";
  Press("notificationButton");
  Frames(6);
  EXPECT_FALSE(Shown("ProfilePopUp")) << "opening one popup closes the other";
  EXPECT_TRUE(Shown("NotificationPopUp"));
  Press("CloseNotifications");
  EXPECT_FALSE(Shown("NotificationPopUp"));
  EXPECT_TRUE(Shown("PlayButtons"));

  Press("shopButton");
  EXPECT_TRUE(Shown("ShopPopUp"));
  EXPECT_EQ(TextOf("ShopPage"), "Tabs");
  EXPECT_TRUE(Shown("TabsPanel"));
  EXPECT_TRUE(Shown("shopBackButton")) << "the tab menu shows the lobby's back button";
  Press("CloseShop");
  EXPECT_FALSE(Shown("ShopPopUp"));
  // The tab menu leaves this flag false, while a page opened directly by an add button sets it, as
  // the check after addCoin shows.
  EXPECT_FALSE(lobby().OnlyOneShop);

  // With the server unreachable the tab page refuses, the add buttons still open their page.
  services().roads().lobby.dbServerConnected = false;
  // The shop button goes by the lobby's own copy of the flag, which is updated on the next frame.
  Frames(1);
  Press("shopButton");
  EXPECT_EQ(TakeDialog(), "Connection is not available. Try again later.");
  EXPECT_FALSE(Shown("ShopPopUp"));
  Press("addCoin");
  EXPECT_TRUE(Shown("ShopPopUp"));
  EXPECT_EQ(TextOf("ShopPage"), "Coins");
  EXPECT_TRUE(lobby().OnlyOneShop);
  EXPECT_TRUE(Shown("shopBackButton"));
  Press("shopBackButton");
  Press("addCash");
  EXPECT_EQ(TextOf("ShopPage"), "Cash");

  // The friends panel hides its own list of objects and gives them back.
  Press("CloseShop");
  services().roads().lobby.dbServerConnected = true;
  Press("withFriendsButton");
  EXPECT_TRUE(Shown("WithFriendsPanel"));
  EXPECT_FALSE(Shown("TableImage"));
  Press("CloseFriends");
  EXPECT_FALSE(Shown("WithFriendsPanel"));
  EXPECT_TRUE(Shown("TableImage"));
}

TEST_F(LobbyScenario, BeforeTheFirstTutorial_ArrowsPointAtPlayAndTheOtherRoadsWait) {
  Launch({.withMatch = true, .withChart = true});
  // The login leads into the one-ball tutorial; the player leaves it for the lobby.
  WaitForLoginView();
  // Pressed directly instead of through GuestLogin, because this login ends in the match scene and
  // not in the lobby view.
  Press("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "Game0"; }));
  engine().Context<MatchExit>().Load(engine(), "MainLobby0");
  // The tutorial was left, not completed, so its flag is still unset and the lobby comes up with
  // its other roads closed. The scene name alone would be too early, as the view appears after it.
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "MainLobby0" && Shown("MMLoggedIN"); }));
  EXPECT_TRUE(Shown("arrowPlay"));
  EXPECT_TRUE(Shown("arrowPlayV1V"));
  EXPECT_FALSE(Pressable("tournamentButton"));
  EXPECT_FALSE(Pressable("withFriendsButton"));
  EXPECT_FALSE(Pressable("shopButton"));
  EXPECT_TRUE(Pressable("play1vs1"));
  EXPECT_FALSE(Shown("PracticeMode")) << "practice waits for the one-ball tutorial";
}

TEST_F(LobbyScenario, RatingPrompt_AfterEveryTenthWinUntilRated) {
  Launch({.withMatch = true, .tutorialsDone = true});
  GuestLogin();
  struct Case {
    int32_t wins;
    bool prompt;
  };
  for (const Case& c : {Case{20, true}, Case{21, false}}) {
    SCOPED_TRACE(c.wins);
    info().winCnt = c.wins;
    // Set by hand as a won match would leave it. The lobby's start reads and clears it, so it has
    // to be set again before each of the loads below.
    GameManager::instance(engine())->gameWon = true;
    GameManager::instance(engine())->LoadScene("MainLobby");
    Frames(2);
    EXPECT_EQ(Shown("ratingSystem"), c.prompt);
    EXPECT_FALSE(GameManager::instance(engine())->gameWon) << "the win is taken";
  }
  info().winCnt = 30;
  GameManager::instance(engine())->gameWon = true;
  GameManager::instance(engine())->LoadScene("MainLobby");
  Frames(2);
  Press("RateYes");
  EXPECT_TRUE(Shown("ratingPopupyes"));
  EXPECT_TRUE(Shown("androidRateText"));
  EXPECT_FALSE(Shown("iosRatePlay"));
  int ratings = 0;
  // The callback is replaced by a counter, so the press can be checked without anything being
  // sent.
  engine().Context<ShellLinks>().sendRatings = [&] { ++ratings; };
  Press("RateNow");
  EXPECT_EQ(ratings, 1) << "the ratings event goes out with the store page";
  // The mark is stored under the nickname, so another player on the same device can still be
  // asked.
  EXPECT_EQ(engine().prefs().GetString("Rated" + info().myProfile.Nickname), "Done");
  // 40 is again a tenth win, so only the stored mark can keep the prompt away.
  info().winCnt = 40;
  GameManager::instance(engine())->gameWon = true;
  GameManager::instance(engine())->LoadScene("MainLobby");
  Frames(2);
  EXPECT_FALSE(Shown("ratingSystem")) << "rated: no further prompt for this nickname";
}

// ---- Stakes ----------------------------------------------------------------------------------------

TEST_F(LobbyScenario, StartingCard_LocksAndTheCarouselsTier) {
  Launch({.withMatch = true, .withChart = true, .tutorialsDone = true});
  GuestLogin();
  struct Case {
    const char* what;
    int32_t coins, level;
    int tier;
    bool locked;
  };
  const Case cases[] = {
      {"level 25 with 10 000 000 coins opens on tier 10, unlocked", 10000000, 25, 10, false},
      {"level 20 with 20 000 000 coins opens on tier 11, which is locked", 20000000, 20, 11, true},
      {"a new player's 1000 coins open on tier 1", 1000, 1, 1, false},
  };
  // The coins alone choose the card the panel opens on; the level decides only whether it is
  // locked. So 20 000 000 coins at level 20 open on tier 11 and show its lock, rather than falling
  // back to a lower card.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    info().coin = c.coins;
    info().myProfile.level = c.level;
    Press("play1vs1");
    ASSERT_TRUE(Shown("play1vs1Panel"));
    EXPECT_TRUE(Shown("cities"));
    EXPECT_FALSE(Shown("cups"));
    EXPECT_FALSE(Shown("PlayButtons"));
    Frames(2);
    // Pages count from 0 and tiers from 1, so tier 10 is page 9, and its stake is entry 9 of the
    // amounts.
    EXPECT_EQ(lobby().onevonePlayerScrollsnap->CurrentPage(), c.tier - 1);
    EXPECT_EQ(info().bet_index, c.tier);
    // The tier is kept in both the shared info and the cards' statics, and the stake follows from
    // it. All of them have to name the same card, or the fee would not belong to the card on
    // screen.
    EXPECT_EQ(BetButton::statics(engine()).bet_index, c.tier);
    EXPECT_EQ(info().curBet.bet_amount, StakeTables::coinAmonts[static_cast<size_t>(c.tier - 1)]);
    EXPECT_EQ(CardLocked("Card" + std::to_string(c.tier)), c.locked);
    Press("backToMainMenu");
    EXPECT_FALSE(Shown("play1vs1Panel"));
    EXPECT_TRUE(Shown("PlayButtons"));
    EXPECT_FALSE(Shown("SmallPromo")) << "the small promotion stays hidden after the panel";
  }

  // The arrows move the carousel and the chosen tier follows the card shown.
  info().coin = 1000;
  info().myProfile.level = 10;
  Press("play1vs1");
  Press("NextCard");
  // 0.6 s of engine time, enough for the carousel to glide to the next card and for the tier to
  // follow.
  Frames(30);
  EXPECT_EQ(info().bet_index, 2);
  EXPECT_EQ(info().curBet.bet_amount, 200);

  // Tournament: a new player (level 1) may play tier 1; a level-0 player finds it locked.
  Press("backToMainMenu");
  info().myProfile.level = 1;
  Press("tournamentButton");
  EXPECT_TRUE(Shown("cups"));
  EXPECT_TRUE(Shown("tournamentBetPanel"));
  EXPECT_FALSE(Shown("betPanel"));
  Frames(2);
  EXPECT_FALSE(CardLocked("TourCard1"));
  Press("backToMainMenu");
  info().myProfile.level = 0;
  Press("tournamentButton");
  Frames(2);
  EXPECT_TRUE(CardLocked("TourCard1"));
}

TEST_F(LobbyScenario, TournamentCarousel_TracksTheShownCardSoTheMatchChargesAndJoinsItsTier) {
  Launch({.withMatch = true, .withChart = true, .tutorialsDone = true});
  GuestLogin();
  info().coin = 1000;
  info().myProfile.level = 12;
  // Invoked directly because Press steps a frame, and that frame could already replace the 8
  // checked next.
  ButtonOf("tournamentButton")->onClick.Invoke();
  // The enable pass walks every card: the tier stands at 8 until the tracking runs.
  EXPECT_EQ(BetButton::statics(engine()).bet_index_Tour, 8);
  EXPECT_EQ(info().bet_index, 8);
  Frames(2);
  EXPECT_EQ(lobby().tournamentscrollsnap->CurrentPage(), 0) << "1000 coins open on the first cup";
  EXPECT_EQ(BetButton::statics(engine()).bet_index_Tour, 1);
  EXPECT_EQ(info().bet_index, 1);
  EXPECT_EQ(info().curBet.bet_amount, 200);
  Press("NextTourCard");
  Frames(30);
  // The panel had opened on tier 1, so the 2 can only come from the move to the next card.
  EXPECT_EQ(info().bet_index, 2) << "the tier follows the card shown";
  EXPECT_EQ(info().curBet.bet_amount, 500);
  EXPECT_EQ(info().curBet.prize_amount, 2500);
  // The fee check reads that tier: 1000 coins pay the 500 of cup 2.
  Press("TourCard2");
  EXPECT_TRUE(Shown("tournamentLoading"));
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "ChartScene"; }));
  EXPECT_EQ(info().bet_index, 2);
}

TEST_F(LobbyScenario, FeeShortfall_OpensTheNotEnoughPanelAndStartsNothing) {
  Launch({.withMatch = true, .withChart = true, .tutorialsDone = true});
  GuestLogin();
  // Without this wait the later check that no request is sent could see one that belongs to the
  // login.
  ASSERT_TRUE(RunUntil([&] { return services().Settled(); })) << "the login's own requests end first";
  info().coin = 30;  // below tier 1's 50
  Press("play1vs1");
  Frames(2);
  Press("Card1");
  ASSERT_TRUE(Shown("NotEnoughPanel"));
  EXPECT_EQ(TextOf("NotEnoughQuestion"), "To Play this Game You need additional Coins. Do you want to Buy Coins?");
  EXPECT_TRUE(Shown("NotEnoughCoin"));
  EXPECT_EQ(info().game_type, 0) << "the panel's mode stays; nothing else changes";
  EXPECT_TRUE(services().Settled()) << "no request is sent";
  EXPECT_FALSE(Shown("blackBackground"));
  // 60 frames are longer than the 45 of the darkening that leads into a match, so a match started
  // by mistake would have loaded by now.
  Frames(60);
  EXPECT_EQ(engine().activeSceneName(), "MainLobby0");
  // Yes leads to the shop's coin page.
  Press("NotEnoughYes");
  Frames(6);
  EXPECT_FALSE(Shown("NotEnoughPanel"));
  EXPECT_TRUE(Shown("ShopPopUp"));
  EXPECT_EQ(TextOf("ShopPage"), "Coins");
}

TEST_F(LobbyScenario, AGuestPlaysAStakeMatchAgainstTheComputerAndComesBackWithTheNewBalance) {
  Launch({.windowMatch = true, .tutorialsDone = true});
  GuestLogin();
  const int32_t before = info().coin;
  const int32_t id = info().myProfile.user_id;
  // Game and server agree before the match, so every later difference comes from the fee and the
  // prize.
  ASSERT_EQ(server_->Stored("coin", id), before);
  Press("play1vs1");
  Frames(2);
  ASSERT_EQ(info().bet_index, 1);
  Press("Card1");
  EXPECT_TRUE(Shown("blackBackground"));
  EXPECT_EQ(info().game_type, 0);
  // The darkening runs 45 frames, then the match scene loads.
  Frames(44);
  // The press stepped one frame and the 44 after it make 45, so this is the last moment at which
  // the lobby must still be there.
  EXPECT_EQ(engine().activeSceneName(), "MainLobby0");
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "Game0"; }));
  EXPECT_TRUE(info().ai_loaded) << "the computer's server profile arrived";
  EXPECT_EQ(engine().Context<NextMatch>().settings.computer.ai_level, AI_LEVEL::LOW_LEVEL);
  EXPECT_TRUE(engine().Context<NextMatch>().settings.computerOpponent);

  // The fee is taken once at the start.
  ASSERT_TRUE(RunUntil([&] { return info().coin == before - 50 && services().Settled(); }));
  EXPECT_EQ(server_->Stored("coin", id), before - 50);

  // The player lets every turn run out; the computer, with ball in hand each
  // time, plays the match to its end on the engine clock.
  Player& player = engine().Context<Player>();
  int frames = 0;
  // The limit is 8000 s of engine time and only guards against a match that never ends. The loop
  // does not wait for the network, so it runs far faster than real time.
  while (player.win == 0 && frames < 400000) {
    engine().Step(0.02f);
    ++frames;
  }
  ASSERT_NE(player.win, 0) << "the match never ended";
  StakeMatchReport& report = *engine().FindComponent<StakeMatchReport>(true);
  MatchServer* server = MatchServerOf(engine());
  ASSERT_NE(server, nullptr);
  // The result must be seen, answered and settled before the counters and balances below are read,
  // or they could show a state halfway through.
  ASSERT_TRUE(RunUntil([&] { return report.resultSeen() && server->replyReceived() && services().Settled(); }));
  EXPECT_EQ(server->gameStartsSent, 1) << "the fee is charged once";
  EXPECT_EQ(server->gameEndsSent, 1) << "the result is reported once";
  EXPECT_EQ(GameManager::instance(engine())->gameWon, player.win > 0);
  // With 1000 coins before, the 50 fee leaves 950 and a win pays 100, giving 1050. Either outcome
  // is accepted, as the test does not control who wins.
  const int32_t after = before - 50 + (player.win > 0 ? 100 : 0);
  EXPECT_EQ(info().coin, after);
  EXPECT_EQ(server_->Stored("coin", id), after);

  ASSERT_TRUE(RunUntil([&] { return Shown("ResultPanel"); }));
  // The result screen's video offer names the coins the match screen set for the tier.
  const GameUIHandler* ui = engine().Context<ShotInstances>().gameUI;
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->showAdTextCoinCount, DefaultValueForGame::GetCoinsForResultScreen(info().bet_index));
  ASSERT_TRUE(Shown("ShowAdButton"));
  EXPECT_EQ(engine().Find("ShowAdButton")->FindChild("Label")->Get<Text>()->text,
            "Watch a video for " + std::to_string(ui->showAdTextCoinCount) + " coins");
  Press("BackToLobby");
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "MainLobby0"; }));
  Frames(2);
  EXPECT_TRUE(Shown("MMLoggedIN"));
  EXPECT_TRUE(Shown("play1vs1Panel")) << "back from a match the stake panel opens again";
  EXPECT_EQ(TextOf("CoinAmount"), MainMenuManager::normalizeMoney(std::to_string(after)));
}

TEST_F(LobbyScenario, Practice_PicksNineBallAtHighAndStartsTheMatchAgainstTheComputer) {
  Launch({.withMatch = true, .tutorialsDone = true});
  GuestLogin();
  const std::string nickname = info().myProfile.Nickname;
  Press("PracticeMode");
  ASSERT_TRUE(Shown("PracticePicker"));
  EXPECT_FALSE(Shown("MMLoggedIN")) << "the picker stands in for the lobby's views";
  // The picker sets the practice type when it opens, before a difficulty has been chosen.
  EXPECT_EQ(info().game_type, 2);
  EXPECT_EQ(info().myProfile.Nickname, nickname) << "a logged-in player keeps the own profile";
  Press("ClosePractice");
  EXPECT_FALSE(Shown("PracticePicker"));
  EXPECT_TRUE(Shown("MMLoggedIN"));

  Press("PracticeMode");
  EXPECT_TRUE(Object("EightBall")->Get<Toggle>()->isOn()) << "eight-ball unless chosen otherwise";
  Object("NineBall")->Get<Toggle>()->SetIsOn(true);
  // The toggle takes effect at once; the press on High then carries the mode into the settings of
  // the next match.
  EXPECT_EQ(GameManager::instance(engine())->mGameMode, GameManager::GameMode::NINEBALLPOOL);
  Press("High");
  Frames(1);
  EXPECT_EQ(engine().activeSceneName(), "Game0");
  EXPECT_TRUE(GameManager::instance(engine())->isPracticeMode);
  EXPECT_TRUE(info().IsPlayGuest());
  const ShotSettings& next = engine().Context<NextMatch>().settings;
  EXPECT_TRUE(next.setup.isNineBallGame);
  EXPECT_TRUE(next.computerOpponent);
  EXPECT_EQ(next.computer.ai_level, AI_LEVEL::HIGH_LEVEL);
  ASSERT_NE(MatchServerOf(engine()), nullptr);
  EXPECT_EQ(MatchServerOf(engine())->gameStartsSent, 0) << "practice costs nothing";
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST_F(LobbyScenario, ANewPlayerIsLedThroughTheOneBallTutorialIntoAFirstRealMatch_AndTheFlagsSurviveARestart) {
  Launch({.withMatch = true});
  WaitForLoginView();
  Press("PlayAsGuest");
  // The login leads a player who never completed the one-ball tutorial into it.
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "Game0"; }));
  const int32_t id = info().myProfile.user_id;
  // Read after the login, on arrival in the tutorial, as the reference for both the free tutorial
  // and the paid match after it.
  const int32_t coins = info().coin;
  Frames(2);
  TutorialComponent* tutorial = engine().FindComponent<TutorialComponent>();
  ASSERT_NE(tutorial, nullptr);
  OneBallTutorial* overlay = tutorial->oneBall();
  ASSERT_NE(overlay, nullptr) << "the one-ball rack carries its overlay";
  EXPECT_TRUE(info().IsPlayGuest());
  EXPECT_TRUE(overlay->startTutorial);
  EXPECT_FALSE(overlay->showLines);
  EXPECT_FALSE(engine().Context<ShotInstances>().cueController->aimGuide.canDraw) << "no lines before the start";

  overlay->StartGame();
  EXPECT_TRUE(overlay->firstInstruction);
  EXPECT_TRUE(overlay->handObject);
  TouchState& touch = engine().Context<TouchState>();
  touch.Press(Vec3(5, 0, 2));
  // A press needs a frame of its own to be noticed; released before the next step it would be gone
  // again unseen.
  Frames(1);
  touch.Release();
  Frames(1);
  EXPECT_TRUE(overlay->showLines) << "the first press shows the lines";
  EXPECT_FALSE(overlay->handObject);
  EXPECT_TRUE(overlay->secondInstruction || overlay->thirdInstruction) << "the second or third instruction follows the aim";

  // A missed shot's foul, then a touch takes it away.
  MatchHud& hud = *engine().Context<ShotInstances>().hud;
  // The foul is reported to the screen directly, so the test does not depend on how a real shot
  // would run.
  hud.ShowOneBallFoul();
  EXPECT_TRUE(overlay->FoulMessage);
  overlay->StartGame();
  EXPECT_FALSE(overlay->firstInstruction) << "the start button is ignored under the foul";
  touch.Press(Vec3(5, 0, 2));
  Frames(1);
  touch.Release();
  EXPECT_FALSE(overlay->FoulMessage);

  // The rules report the ball dropped: the tutorial is complete.
  hud.OneBallPotted();
  GameUIHandler& ui = *engine().Context<ShotInstances>().gameUI;
  EXPECT_TRUE(ui.mTutorialCompletePopup);
  EXPECT_EQ(ui.mTutorialCanvasGroup, 0);
  EXPECT_EQ(engine().prefs().GetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown)), 1);
  EXPECT_TRUE(GameManager::instance(engine())->isOnePlayerTutorialShown);
  // The progress is stored as text with only the first flag set; the others are back at their
  // start for the next match's hints.
  EXPECT_EQ(engine().prefs().GetString("TotorialProgress"),
            R"({"isFirstTutorialComplete":true,"isClockIndicatorShown":false,"isBallSelected":false,)"
            R"("isBallToPotShown":false,"isTapToShowProfile":false,"isTapToChatShown":false,)"
            R"("isDragToPlaceBallShown":false,"isAllBallPot":false,"isGameEnded":false})");
  EXPECT_EQ(coins, info().coin) << "the tutorial costs nothing";

  // Its button plays a real eight-ball match against a human-like computer, for coins.
  tutorial->ReloadGame();
  EXPECT_TRUE(ui.m_Loading);
  // Tutorial and match are both called Game0, so the scene name cannot tell them apart. The
  // controller can: it may be missing during the change, and it is the new one once isOneBall is
  // false.
  ASSERT_TRUE(RunUntil([&] {
    const CueController* c = engine().Context<ShotInstances>().cueController;
    return c != nullptr && !c->isOneBall;
  }));
  EXPECT_TRUE(info().IsPlay1vs1());
  EXPECT_TRUE(info().ai_loaded) << "the computer's server profile came first";
  const ShotSettings& next = engine().Context<NextMatch>().settings;
  EXPECT_FALSE(next.setup.isOneBall);
  EXPECT_TRUE(next.computerOpponent);
  EXPECT_TRUE(next.computer.ai_human);
  MatchServer* server = MatchServerOf(engine());
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(RunUntil([&] { return server->started() && services().Settled(); }));
  EXPECT_EQ(info().coin, coins - 50);
  EXPECT_EQ(server_->Stored("coin", id), coins - 50);

  // The first-match hints come with the turns; the match is played to its end.
  Player& player = engine().Context<Player>();
  TutorialScript& script = TutorialScriptOf(engine());
  int frames = 0;
  // The same limit of 8000 s of engine time as in the stake match: a guard, not an expected
  // length.
  while (player.win == 0 && frames < 400000) {
    engine().Step(0.02f);
    ++frames;
  }
  ASSERT_NE(player.win, 0) << "the match never ended";
  // The reply also carries the bonuses used in the next sum, so it has to be in before they are
  // read.
  ASSERT_TRUE(RunUntil([&] { return server->replyReceived() && services().Settled(); }));
  EXPECT_EQ(server->gameStartsSent, 1);
  EXPECT_EQ(server->gameEndsSent, 1);
  // From 1000 coins the fee leaves 950, a win makes it 1050, and the two bonuses from the server's
  // reply come on top.
  const int32_t after = coins - 50 + (player.win > 0 ? 100 : 0) + server->curPhp.levelBonus + server->curPhp.coin_bonus;
  EXPECT_EQ(info().coin, after);
  EXPECT_EQ(server_->Stored("coin", id), after);
  // Depends on how the match went, so it is read once here and chooses the expected flags, events
  // and restart state below.
  const bool groupsSet = engine().Context<ShotInstances>().cueController->ballSelected;
  if (groupsSet) {
    EXPECT_EQ(engine().prefs().GetInt("TutorialShown"), 1) << "clock hint, groups and a match end: done";
    EXPECT_TRUE(GameManager::instance(engine())->isTutorialShown);
    EXPECT_TRUE(script.firstTotorials.isFirstTutorialComplete);
    EXPECT_FALSE(script.firstTotorials.isClockIndicatorShown) << "the other flags start again";
  } else {
    // A match ended before the groups were set leaves the tutorial for the next one.
    EXPECT_EQ(engine().prefs().GetInt("TutorialShown"), 0);
  }

  // The tutorials' moments went to the analytics in their order, and the
  // first game played to the attribution once every step was done.
  const auto& sent = engine().Context<OutsideServices>().analytics->sent;
  std::vector<std::string> steps;
  // Only tutorial events are gathered, each by its first value, so other analytics in between do
  // not disturb the order that is compared.
  for (const AnalyticsEvent& a : sent)
    if (a.kind == StandardEvent::TutorialStart || a.kind == StandardEvent::TutorialComplete) steps.push_back(a.values.at(0));
  std::vector<std::string> expected{"tutorial1_start", "tutorial_complete", "tutorial2_start"};
  // A match that finishes the tutorial ends it before the match's own end is counted.
  if (groupsSet) expected.push_back("tutorial2_complete");
  else expected.push_back("001InGame");
  EXPECT_EQ(steps, expected);
  int firstGames = 0;
  for (const AttributionEvent& a : engine().Context<OutsideServices>().attribution->sent)
    if (a.name == "First Game Played") ++firstGames;
  // Finishing the one-ball tutorial is not enough: the event waits until the first-match hints are
  // complete too.
  EXPECT_EQ(firstGames, groupsSet ? 1 : 0);

  // A restart keeps the flags.
  Launch({.withMatch = true});
  // The launch destroyed the previous engine, so the manager is fetched anew. It ran without
  // tutorialsDone, which means these flags can only come from the stored preferences.
  GameManager* manager = GameManager::instance(engine());
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->isOnePlayerTutorialShown);
  EXPECT_EQ(manager->isTutorialShown, groupsSet);
  EXPECT_TRUE(TutorialScriptOf(engine()).firstTotorials.isFirstTutorialComplete);
}

}  // namespace
}  // namespace pool
