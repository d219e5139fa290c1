// The lobby scene against a real game server on loopback, driven through its
// controls by name as a player would: the create-account popup with its
// checks, logout, the e-mail login, the guest login, each ending in the
// logged-in view with the player's nickname; the cue list across logouts; the
// presence the heartbeat reports in the lobby and in a match.
#include <gtest/gtest.h>

#include <chrono>

#include "app/account_services.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "server/global_info.h"
#include "match/window/match_view.h"
#include "rules/player.h"
#include "social/tournament.h"
#include "tests/loopback_game_server.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "LOBBYKEY1234";

class LobbyScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = kMasterKey, .folderPrefix = "pool_lobby_"});
    config_ = server_->WriteGameConfig();
    Launch();
  }
  void TearDown() override {
    engine_.reset();
    server_.reset();
  }

  enum class Match { None, StandIn, Window };
  /// A launch of the game: a stand-in match scene, or the window's match scene
  /// (headless, as the game program registers it).
  void Launch(Match match = Match::None) {
    engine_.reset();
    engine_ = std::make_unique<Engine>(GameEngineOptions(config_));
    if (match == Match::StandIn) engine_->RegisterScene("Game0", [](Engine& e) { e.CreateObject("MatchTable"); });
    if (match == Match::Window) RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    engine_->log().SetSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(2);
  }

  Engine& engine() { return *engine_; }
  AccountServices& services() { return *engine().Context<AccountHub>().services; }
  bool LoggedIn() { return GameManager::statics(engine()).loggedIn; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().Step(0.02f);
  }
  /// Frames until `done` holds or 10 s of real time pass.
  bool RunUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      services().Wait(2);
      engine().Step(0.02f);
    }
    return true;
  }

  SceneObject* Object(const std::string& name) { return engine().Find(name); }
  bool Shown(const std::string& name) { return Object(name) != nullptr; }
  void Press(const std::string& name) {
    SceneObject* o = Object(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    Button* b = o->Get<Button>();
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->IsInteractable()) << name << " takes no press";
    b->onClick.Invoke();
    Frames(1);
  }
  void Type(const std::string& name, const std::string& text) {
    SceneObject* o = Object(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    o->Get<InputField>()->SetText(text);
  }
  std::string TextOf(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr && o->Get<Text>() != nullptr ? o->Get<Text>()->text : "<" + name + " hidden>";
  }
  /// The OK dialog's message, or empty when it is closed.
  std::string Dialog() { return Shown("Dialog") ? TextOf("Message") : ""; }
  /// Closes the OK dialog, returning what it said.
  std::string TakeDialog() {
    std::string said = Dialog();
    if (!said.empty()) Press("OK");
    return said;
  }

  void OpenRegisterForm() {
    Press("Register");
    ASSERT_TRUE(Shown("CreateAccount"));
    ASSERT_TRUE(RunUntil([&] { return Object("Create")->Get<Button>()->IsInteractable() && services().Settled(); }))
        << "the form never became ready";
  }
  void Fill(const std::string& nick, const std::string& email, const std::string& pass, const std::string& confirm) {
    Type("RegisterNickname", nick);
    Type("RegisterEmail", email);
    Type("RegisterPassword", pass);
    Type("RegisterConfirm", confirm);
  }
  bool Answered() { return LoggedIn() || !Dialog().empty(); }

  /// The login view as a player finds it after a logout: shown, uncovered, its buttons taking presses.
  void ExpectLoginViewUsable() {
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(Shown("MMLogin"));
    EXPECT_FALSE(Shown("MMLoggedIN"));
    EXPECT_FALSE(Shown("loginGrayOut")) << "nothing covers the login view";
    EXPECT_FALSE(Shown("Updating"));
    for (const char* button : {"Login", "Guest", "Register"})
      EXPECT_TRUE(Object(button)->Get<Button>()->IsInteractable()) << button;
  }
  void EmailLogin(const std::string& email, const std::string& pass) {
    Type("LoginEmail", email);
    Type("LoginPassword", pass);
    Press("Login");
    ASSERT_TRUE(RunUntil([&] { return Answered(); }));
    ASSERT_EQ(Dialog(), "");
  }
  void GuestLogin() {
    Press("Guest");
    ASSERT_TRUE(RunUntil([&] { return Answered(); }));
    ASSERT_EQ(Dialog(), "");
  }
  int32_t Presence() { return GameManager::statics(engine()).status; }
  /// Steps until the next presence report is on its way (the heartbeat beats
  /// every 8 s of engine time), waits for its answer and returns its address.
  std::string NextHeartbeat() {
    std::string address;
    for (int i = 0; i < 450 && address.empty(); ++i) {
      engine().Step(0.02f);
      for (const auto& pending : services().net().analysisDict)
        if (pending.first.find("/OnlineStatus?") != std::string::npos) address = pending.first;
    }
    EXPECT_TRUE(RunUntil([&] {
      for (const auto& pending : services().net().analysisDict)
        if (pending.first.find("/OnlineStatus?") != std::string::npos) return false;
      return true;
    })) << "the report was never answered";
    return address;
  }
  bool ServerReachable() { return services().roads().lobby.dbServerConnected; }
  /// On the result screen of a match, a moment after it was decided.
  void DecideTheMatch() {
    engine().Context<Player>().win = 1;
    Frames(static_cast<int>(MatchView::kResultDelay / 0.02f) + 2);
    ASSERT_TRUE(Shown("ResultPanel"));
  }

  std::string config_;
  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> lines_;
};

TEST_F(LobbyScenario, Register_Logout_EmailLogin_Guest_EachShowsTheNickname) {
  ASSERT_TRUE(Shown("MMLogin"));
  EXPECT_FALSE(Shown("MMLoggedIN"));

  OpenRegisterForm();
  Fill("Ann", "ann@example.com", "secret", "secret");
  Press("CountryNext");
  EXPECT_EQ(TextOf("Country"), "Afghanistan");
  Press("Create");
  ASSERT_TRUE(RunUntil([&] { return Answered(); })) << "no answer to the registration";
  ASSERT_EQ(Dialog(), "");
  EXPECT_TRUE(Shown("MMLoggedIN"));
  EXPECT_FALSE(Shown("MMLogin"));
  EXPECT_FALSE(Shown("CreateAccount"));
  EXPECT_EQ(TextOf("Nickname"), "Ann");
  EXPECT_EQ(TextOf("Coins"), "Coins: " + GameManager::CoinsConverter(engine().Context<GlobalInfo>().coin));
  EXPECT_GT(engine().Context<GlobalInfo>().coin, 0);
  EXPECT_FALSE(Object("Practice")->Get<Button>()->IsInteractable()) << "no match scene in this launch";

  Press("Logout");
  EXPECT_FALSE(LoggedIn());
  EXPECT_EQ(engine().activeSceneName(), "MainLobby0");
  ASSERT_TRUE(Shown("MMLogin")) << "logout shows the login view again";
  EXPECT_FALSE(Shown("MMLoggedIN"));

  Type("LoginEmail", "ann@example.com");
  Type("LoginPassword", "secret");
  Press("Login");
  EXPECT_FALSE(Object("Login")->Get<Button>()->IsInteractable()) << "locked while the login runs";
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  ASSERT_EQ(Dialog(), "");
  EXPECT_EQ(TextOf("Nickname"), "Ann");

  Press("Logout");
  ASSERT_TRUE(Shown("MMLogin"));
  Press("Guest");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  ASSERT_EQ(Dialog(), "");
  const int32_t id = engine().Context<GlobalInfo>().myProfile.user_id;
  EXPECT_EQ(TextOf("Nickname"), "Guest" + std::to_string(id));
  EXPECT_FALSE(Shown("Updating"));
  for (const auto& l : lines_) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

TEST_F(LobbyScenario, EveryLogoutGivesBackAUsableLoginView_EmailTwiceThenGuestTwice) {
  OpenRegisterForm();
  Fill("Bea", "bea@example.com", "secret", "secret");
  Press("CountryNext");
  Press("Create");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  ASSERT_EQ(Dialog(), "");
  Press("Logout");
  ExpectLoginViewUsable();

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("e-mail login " + std::to_string(round));
    EmailLogin("bea@example.com", "secret");
    EXPECT_EQ(TextOf("Nickname"), "Bea");
    Press("Logout");
    ExpectLoginViewUsable();
  }
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("guest login " + std::to_string(round));
    GuestLogin();
    EXPECT_EQ(TextOf("Nickname"), "Guest" + std::to_string(engine().Context<GlobalInfo>().myProfile.user_id));
    Press("Logout");
    ExpectLoginViewUsable();
  }
}

TEST_F(LobbyScenario, TheCueListKeepsTheWholeCatalogueAcrossLogoutsAndEachLoginMarksTheOwnedCues) {
  OpenRegisterForm();
  Fill("Cid", "cid@example.com", "secret", "secret");
  Press("CountryNext");
  Press("Create");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  ASSERT_EQ(Dialog(), "");
  const std::vector<TableItem>& cues = engine().Context<GlobalInfo>().cue_List;
  ASSERT_EQ(cues.size(), 50u);
  // The player owns cues 4 and 9 on the server and plays with cue 4.
  const int32_t id = engine().Context<GlobalInfo>().myProfile.user_id;
  server_->Store("INSERT INTO owned (user_id, catalogue, num) VALUES (?1, 'data_cue', 4), (?1, 'data_cue', 9)", id);
  server_->Store("UPDATE users SET cue = 4 WHERE id = ?", id);

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("login " + std::to_string(round));
    Press("Logout");
    ASSERT_EQ(cues.size(), 50u) << "the whole catalogue after the logout";
    for (const TableItem& cue : cues) EXPECT_EQ(cue.purchase_mode, PURCHASE_MODE::SHOULDBUY);
    EmailLogin("cid@example.com", "secret");
    ASSERT_EQ(cues.size(), 50u);
    EXPECT_EQ(cues[4].purchase_mode, PURCHASE_MODE::USING);
    EXPECT_EQ(cues[9].purchase_mode, PURCHASE_MODE::BOUGHT);
    EXPECT_EQ(cues[5].purchase_mode, PURCHASE_MODE::SHOULDBUY);
  }
}

TEST_F(LobbyScenario, PresenceIsTwoInAMatchAndOneInTheLobbyThroughTheResultScreensButtons) {
  Launch(Match::Window);
  GuestLogin();
  EXPECT_EQ(Presence(), 1);
  Press("Practice");
  Press("Medium");
  Frames(2);
  ASSERT_EQ(engine().activeSceneName(), "Game0");
  EXPECT_EQ(Presence(), 2);

  DecideTheMatch();
  Press("PlayAgain");
  Frames(2);
  EXPECT_EQ(engine().activeSceneName(), "Game0");
  EXPECT_EQ(engine().Context<Player>().win, 0) << "a fresh match";
  EXPECT_EQ(Presence(), 2) << "still in a match";

  DecideTheMatch();
  Press("BackToLobby");
  Frames(2);
  EXPECT_EQ(engine().activeSceneName(), "MainLobby0");
  EXPECT_EQ(Presence(), 1);
  EXPECT_TRUE(Shown("MMLoggedIN"));
}

TEST_F(LobbyScenario, TheHeartbeatReportsPresenceAndSeatAndAFailedOneMarksTheServerUnreachable) {
  Launch(Match::Window);
  GuestLogin();
  const std::string guid = GameManager::statics(engine()).instanceID;
  const std::string user = std::to_string(engine().Context<GlobalInfo>().myProfile.user_id);
  const std::string lobby = NextHeartbeat();
  EXPECT_NE(lobby.find("/OnlineStatus?status=1&appguid=" + guid + "&&&userId=" + user), std::string::npos) << lobby;
  EXPECT_TRUE(ServerReachable());

  server_->Stop();
  NextHeartbeat();
  EXPECT_FALSE(ServerReachable()) << "a failed report";
  ASSERT_GT(server_->Start(), 0);
  NextHeartbeat();
  EXPECT_TRUE(ServerReachable()) << "the next report got through";

  // Three reports within the first turn's 30 s, so nobody shoots meanwhile.
  Press("Practice");
  Press("Low");
  Frames(2);
  const std::string match = NextHeartbeat();
  EXPECT_NE(match.find("/OnlineStatus?status=2&appguid=" + guid + "&&&userId=" + user), std::string::npos) << match;
  // In a tournament match the seat goes with it, until the match counts as lost.
  engine().Context<GlobalInfo>().game_type = static_cast<int32_t>(GameType::Tournament);
  engine().Context<Tournament>() = Tournament{3, 90, false};
  const std::string seated = NextHeartbeat();
  EXPECT_NE(seated.find("/OnlineStatus?status=2&appguid=" + guid + "&tpos=3&tid=90&userId=" + user),
            std::string::npos)
      << seated;
  engine().Context<Tournament>().MeLost = true;
  const std::string lost = NextHeartbeat();
  EXPECT_NE(lost.find("/OnlineStatus?status=2&appguid=" + guid + "&&&userId=" + user), std::string::npos) << lost;
}

TEST_F(LobbyScenario, RegisterForm_ShowsEachCheckInTheOkDialogAndSendsNothing) {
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
      {"Ann", "a@example.com", "pw", "px", false, "Please make sure your passwords match"},
      {"", "a@example.com", "pw", "pw", false, "Please input your Nickname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Fill(c.nick, c.email, c.pass, c.confirm);
    if (c.chooseCountry) Press("CountryNext");
    Press("Create");
    EXPECT_EQ(TakeDialog(), c.message);
    EXPECT_TRUE(services().Settled()) << "nothing is sent";
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(Shown("CreateAccount")) << "the form stays open with its entries";
  }
  Press("CloseRegister");
  EXPECT_FALSE(Shown("CreateAccount"));
  EXPECT_TRUE(Shown("MMLogin"));
}

TEST_F(LobbyScenario, WrongPassword_ShowsItsMessageAndTheLoginButtonComesBack) {
  Type("LoginEmail", "nobody@example.com");
  Type("LoginPassword", "wrong");
  Press("Login");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  EXPECT_EQ(TakeDialog(), "Invalid Email / Password");
  EXPECT_FALSE(LoggedIn());
  EXPECT_TRUE(Object("Login")->Get<Button>()->IsInteractable());
  EXPECT_FALSE(Shown("loginGrayOut"));
}

TEST_F(LobbyScenario, EmptyInputs_AskForTheEmailFirst) {
  Press("Login");
  EXPECT_EQ(TakeDialog(), "Please input your email address");
  Type("LoginEmail", "a@example.com");
  Press("Login");
  EXPECT_EQ(TakeDialog(), "Please input your Password");
  EXPECT_TRUE(services().Settled());
}

TEST_F(LobbyScenario, Practice_PicksNineBallAtHighAndStartsTheMatchAgainstTheComputer) {
  Launch(Match::StandIn);
  Press("Guest");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  ASSERT_EQ(Dialog(), "");
  Press("Practice");
  ASSERT_TRUE(Shown("PracticePicker"));
  EXPECT_FALSE(Shown("MMLoggedIN")) << "the picker stands in for the logged-in view";
  Frames(2);
  EXPECT_FALSE(Shown("MMLoggedIN")) << "and stays in its place while open";

  Press("ClosePractice");
  EXPECT_FALSE(Shown("PracticePicker"));
  EXPECT_TRUE(Shown("MMLoggedIN"));
  EXPECT_EQ(engine().activeSceneName(), "MainLobby0");

  Press("Practice");
  EXPECT_TRUE(Object("EightBall")->Get<Toggle>()->isOn()) << "eight-ball unless chosen otherwise";
  Object("NineBall")->Get<Toggle>()->SetIsOn(true);
  EXPECT_FALSE(Object("EightBall")->Get<Toggle>()->isOn());
  EXPECT_EQ(GameManager::instance(engine())->mGameMode, GameManager::GameMode::NINEBALLPOOL);
  Press("High");
  Frames(1);
  EXPECT_EQ(engine().activeSceneName(), "Game0");
  EXPECT_TRUE(Shown("MatchTable"));
  EXPECT_TRUE(GameManager::instance(engine())->isPracticeMode);
  EXPECT_TRUE(engine().Context<GlobalInfo>().IsPlayGuest());
  EXPECT_TRUE(engine().Context<GlobalInfo>().showGuideLines);
  const ShotSettings& next = engine().Context<NextMatch>().settings;
  EXPECT_TRUE(next.setup.isNineBallGame);
  EXPECT_TRUE(next.computerOpponent);
  EXPECT_EQ(next.computer.ai_level, AI_LEVEL::HIGH_LEVEL);
}

TEST_F(LobbyScenario, Practice_ThePickerClosesWhenTheLoginEnds) {
  Launch(Match::StandIn);
  Press("Guest");
  ASSERT_TRUE(RunUntil([&] { return Answered(); }));
  Press("Practice");
  ASSERT_TRUE(Shown("PracticePicker"));
  GameManager::statics(engine()).loggedIn = false;  // ended without a scene reload
  Frames(1);
  EXPECT_FALSE(Shown("PracticePicker"));
  EXPECT_FALSE(Shown("MMLoggedIN"));
  EXPECT_TRUE(Shown("MMLogin"));
}

}  // namespace
}  // namespace pool
