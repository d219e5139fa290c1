// The login roads of a device against a real game server on loopback: a new
// account registers and logs in, a guest keeps its guest id across a restart,
// a wrong password and a second launch on the same account are refused with
// their messages, and the presence heartbeat beats every 8 s of engine time.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/log.h"
#include "engine/net/digest.h"
#include "engine/net/http.h"
#include "poolserver/http_server.h"
#include "server/account_roads.h"
#include "server/global_info.h"
#include "server/login_test_support.h"
#include "server/net_base.h"
#include "server/signin_ports.h"
#include "server/user_requests.h"
#include "tests/loopback_game_server.h"

namespace pool {
namespace {

// Each test builds a Device over the fixture's store and loopback server, starts a login by
// calling the lobby's click handlers or the register popup, and pumps frames until an outcome
// shows. Answers come in through client_ and net_ and end up in info, while the hooks record what
// a player would notice in loggedIn, popups and beats. A relaunch is a new Device over the same
// store and server.dir, so what survives must lie there or on the server. Before an account is
// used again, the tests destroy the earlier Device and move server.offset on, except where the
// refusal itself is tested.
constexpr const char* kMasterKey = "ACCOUNTSKEY1";


using testing::MemoryStore;

std::vector<std::string> CountryNames() {
  // The names are filler; the size and the positions matter. Index 0 is the country that
  // RegisterThrough picks and the first test expects back in info.country, and 237 is the last
  // valid index.
  std::vector<std::string> names(238, "Somewhere");
  names[0] = "Afghanistan";
  names[237] = "Unknown";
  return names;
}

/// One launch of the game: its own launch GUID, hub, game state and login roads.
/// Two Devices over one store are one install launched twice.
class Device {
 public:
  // The sinks and hooks below capture `this`, so a Device must stay at one address for its whole
  // life; Launch therefore hands it out in a unique_ptr.
  Device(int port, MemoryStore& store, const std::filesystem::path& keyFile, LobbyLogin::Services services = {})
      : guid(net::NewGuid()), net_(client_, Settings(port), guid, log), ctx{info, log, {}, {}, {}} {
    log.SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    net_.userId = [this] { return info.myProfile.user_id; };
    info.country_List = CountryNames();
    // The item lists get their sizes before any login, so entries can be addressed by index
    // afterwards; the register test reads tablecolor_List[1].
    info.tablecolor_List.resize(10);
    info.tableseg_List.resize(10);
    info.tablepattern_List.resize(10);
    info.cue_List.resize(50);
    info.avatar_List.resize(41);
    ctx.serverReachable = [this](bool r) { beats.push_back(r); };

    AccountSettings settings;
    settings.installKeyPath = keyFile.string();
    // The secret is placed beside the install key. As KeyFile() lies in server.dir, this is the
    // path GuestSecretFile() returns, and the two must stay in step.
    settings.guestSecretPath = (keyFile.parent_path() / "guest.secret").string();
    settings.bundleid = "com.example.pool";
    settings.bundlever = "1.0";
    settings.scriptTimeoutSeconds = 5;
    AccountRoads::Hooks hooks;
    hooks.dialogs.popupMessage = [this](const std::string& t) { popups.push_back(t); };
    // One flag serves both hook sets: a login sets it here, the lobby reads it and a logout clears
    // it. The tests wait on it, so it must not be set before the login is accepted.
    hooks.login.setLoggedIn = [this] { loggedIn = true; };
    hooks.login.makeHeartbeat = [this] {
      return std::make_unique<UserManager::OnlineStatus>(ctx, 1, guid, std::nullopt);
    };
    hooks.lobby.loggedIn = [this] { return loggedIn; };
    hooks.lobby.setLoggedOut = [this] { loggedIn = false; };
    roads = std::make_unique<AccountRoads>(client_, net_, ctx, store, settings, services, hooks);
    // What an earlier launch left in the store is copied into the profile before any handler runs,
    // as the third launch in the register test expects the e-mail popup to show it.
    RememberedLogin remembered = roads->ReadRememberedLogin();
    info.myProfile.remember_me = remembered.remember_me;
    info.myProfile.username = remembered.username;
    info.myProfile.pass = remembered.pass;
  }

  static NetSettings Settings(int port) {
    NetSettings s;
    s.scheme = "http";
    s.host = "127.0.0.1";
    s.port = port;
    s.masterKey = kMasterKey;
    return s;
  }

  /// One frame of `dt` engine seconds.
  void Frame(double dt) {
    if (everyFrame) everyFrame();
    client_.Poll();
    net_.RecvMsg();
    roads->Frame(dt);
  }
  /// Frames without engine time until `done` holds or 10 s of real time pass.
  bool RunUntil(const std::function<bool()>& done) {
    // The limit is real time because the server answers in real time, while Frame(0) holds engine
    // time still. However long an answer takes, waiting brings no heartbeat nearer. `done` is
    // tested first, so a condition that already holds returns true without running a frame.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      client_.Wait(5);
      Frame(0);
    }
    return true;
  }
  // Work can be pending in three places: an HTTP transfer, a running script, or a message still
  // queued in protocolList. Checking fewer could call the device settled between two stages of one
  // request.
  bool Settled() { return client_.Running() == 0 && roads->scripts.Running() == 0 && net_.protocolList.empty(); }

  std::string guid;
  std::function<void()> everyFrame;  ///< the sign-in stand-ins' deliveries
  Log log;
  std::vector<std::string> lines, popups;
  std::vector<bool> beats;
  bool loggedIn = false;
  GlobalInfo info;

 private:
  // Members are built in declaration order, whatever the initializer list says: guid, log and
  // client_ must come before net_, which takes them. roads is declared last, so it is destroyed
  // first, while the client, net and context it was given still exist.
  net::HttpClient client_;
  Net net_;

 public:
  RequestContext ctx;
  std::unique_ptr<AccountRoads> roads;
  Net& net() { return net_; }
};

class AccountsScenario : public ::testing::Test {
 protected:
  std::filesystem::path KeyFile() const { return server.dir / "install.key"; }
  std::unique_ptr<Device> Launch(LobbyLogin::Services services = {}) {
    return std::make_unique<Device>(server.port, store, KeyFile(), services);
  }
  std::filesystem::path GuestSecretFile() const { return server.dir / "guest.secret"; }

  // Registers through the create-account popup; returns once logged in or refused.
  void RegisterThrough(Device& d, const std::string& email, const std::string& pass, const std::string& nick) {
    // A failed ASSERT in this helper leaves just the helper and not the calling test, which is why
    // the tests check loggedIn or popups again afterwards.
    std::unique_ptr<Register> popup = d.roads->MakeRegister();
    popup->Start();
    // The form is filled in once sider() holds and nothing is pending, so no late answer arrives
    // while the fields are being set.
    ASSERT_TRUE(d.RunUntil([&] { return popup->sider() && d.Settled(); }));
    popup->email = email;
    popup->pass = popup->passConfirmation = pass;
    popup->nickName = nick;
    popup->OnKeyDown();  // the first country
    popup->OnCreateBtn();
    // Either outcome ends the wait. Device does not clear popups, so a message left from an
    // earlier step would end it at once.
    ASSERT_TRUE(d.RunUntil([&] { return d.loggedIn || !d.popups.empty(); })) << "no answer";
  }
  void EmailLogin(Device& d, const std::string& email, const std::string& pass, bool remember = false) {
    // The popup is opened before the fields are set, because opening it brings up the remembered
    // login, which would otherwise replace these values.
    d.roads->lobby.handleMainMenuLoginClicked();
    d.roads->lobby.LoginEmail = email;
    d.roads->lobby.LoginPassword = pass;
    d.roads->lobby.RememberMe = remember;
    d.roads->lobby.handleLoginClicked();
    ASSERT_TRUE(d.RunUntil([&] { return d.loggedIn || !d.popups.empty(); })) << "no answer";
  }

  // Server and device are given the same master key. Both members outlive the Devices, which are
  // locals of the test bodies, so the store reference held by a launch stays valid.
  LoopbackGameServer server{{.masterKey = kMasterKey, .folderPrefix = "pool_accounts_"}};
  MemoryStore store;
};

TEST_F(AccountsScenario, Register_ThenLogInByEmail_SeesTheProfileInGlobalInfo) {
  auto device = Launch();
  // The password is "päss" in UTF-8, five bytes for four characters, so the login must carry
  // non-ASCII text unchanged. The escape \xA4 ends at the s because s is no hex digit; a letter
  // from a to f there would be read as part of it.
  RegisterThrough(*device, "ann@example.com", "p\xC3\xA4ss", "Ann");
  ASSERT_TRUE(device->popups.empty()) << device->popups.front();
  EXPECT_TRUE(device->loggedIn);
  EXPECT_EQ(device->info.myProfile.Nickname, "Ann");
  EXPECT_GT(device->info.myProfile.user_id, 0);
  EXPECT_EQ(device->info.country, 0);
  EXPECT_GT(device->info.coin, 0);
  EXPECT_EQ(device->info.tablecolor_List[1].purchase_mode, PURCHASE_MODE::USING) << "the standard cloth, owned and in use";
  EXPECT_EQ(device->net().usernameLogin, "ann@example.com");
  // Searches each line this launch logged, so a log call that prints the password anywhere on the
  // register road fails here.
  for (const auto& l : device->lines) EXPECT_EQ(l.find("p\xC3\xA4ss"), std::string::npos) << l;

  // The same account from a later launch, once the first has gone quiet.
  device.reset();
  server.offset += 60;
  auto later = Launch();
  EmailLogin(*later, "ann@example.com", "p\xC3\xA4ss", true);
  EXPECT_TRUE(later->loggedIn) << (later->popups.empty() ? "" : later->popups.front());
  EXPECT_EQ(later->info.myProfile.Nickname, "Ann");
  // The stored form must differ from the password and yet be reversible, as the third launch gets
  // the plain text back from the same store and key file.
  EXPECT_NE(store.strings["pass"], "p\xC3\xA4ss") << "remembered, never in clear";

  // The launch after that shows the remembered login in the e-mail popup.
  later.reset();
  auto third = Launch();
  third->roads->lobby.handleMainMenuLoginClicked();
  EXPECT_TRUE(third->roads->lobby.RememberMe);
  EXPECT_EQ(third->roads->lobby.LoginEmail, "ann@example.com");
  EXPECT_EQ(third->roads->lobby.LoginPassword, "p\xC3\xA4ss");
}

TEST_F(AccountsScenario, WrongPassword_ShowsItsMessageAndGivesTheControlsBack) {
  auto device = Launch();
  RegisterThrough(*device, "bob@example.com", "right", "Bob");
  ASSERT_TRUE(device->loggedIn);
  device.reset();
  // Without this step the refusal could come from the account still counting as signed in, and the
  // test would not reach the password check.
  server.offset += 60;
  auto other = Launch();
  EmailLogin(*other, "bob@example.com", "wrong");
  EXPECT_FALSE(other->loggedIn);
  EXPECT_EQ(other->popups, std::vector<std::string>{"Invalid Email / Password"});
  EXPECT_TRUE(other->roads->lobby.loginInteractable);
  EXPECT_FALSE(other->roads->lobby.loginGrayOut);
}

TEST_F(AccountsScenario, GuestLogin_KeepsItsGuestIdAcrossARestart) {
  auto first = Launch();
  first->roads->lobby.handlePlayAsGuestClicked();
  ASSERT_TRUE(first->RunUntil([&] { return first->loggedIn || !first->popups.empty(); }));
  ASSERT_TRUE(first->loggedIn) << first->popups.front();
  const int32_t id = first->info.myProfile.user_id;
  // The stored name is built from the server's id: id 7 gives "Guest7", which is also the
  // nickname.
  EXPECT_EQ(store.strings["guestID"], "Guest" + std::to_string(id));
  EXPECT_EQ(first->info.myProfile.Nickname, "Guest" + std::to_string(id));

  // The account's device secret is kept in the data folder, for its owner only.
  ASSERT_TRUE(std::filesystem::exists(GuestSecretFile()));
  // The comparison is for equality with mode 0600, so one extra bit for group or others fails it.
  EXPECT_EQ(std::filesystem::status(GuestSecretFile()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  first.reset();
  server.offset += 60;
  auto again = Launch();
  again->roads->lobby.handlePlayAsGuestClicked();
  ASSERT_TRUE(again->RunUntil([&] { return again->loggedIn || !again->popups.empty(); }));
  ASSERT_TRUE(again->loggedIn) << again->popups.front();
  EXPECT_EQ(again->info.myProfile.user_id, id);
  again->roads->lobby.handleLogoutClicked();

  // Another install that only knows the guest name gets nowhere with it.
  again.reset();
  server.offset += 60;
  // The store is left as it is and the secret alone is removed, so the refusal below shows that
  // the stored name is not enough to enter the account.
  std::filesystem::remove(GuestSecretFile());
  auto stranger = Launch();
  stranger->roads->lobby.handlePlayAsGuestClicked();
  ASSERT_TRUE(stranger->RunUntil([&] { return stranger->loggedIn || !stranger->popups.empty(); }));
  EXPECT_FALSE(stranger->loggedIn);
  EXPECT_EQ(stranger->info.myProfile.user_id, 0);
}

TEST_F(AccountsScenario, SocialStandIns_LogInThroughTheGameServer) {
  LocalFacebook facebook;
  facebook.player = LocalFacebook::Player{"1015", "Ann", {1, 2, 3}};
  LocalPlayGames playGames;
  playGames.player = LocalPlayGames::Player{"g7", "Gus", ""};
  LobbyLogin::Services services;
  services.facebook = &facebook;
  services.playGames = &playGames;
  auto pump = [&] {
    facebook.Update();
    playGames.Update();
  };

  auto device = Launch(services);
  device->everyFrame = pump;
  device->roads->lobby.handleFbLoginClicked();
  ASSERT_TRUE(device->RunUntil([&] { return device->loggedIn || !device->popups.empty(); }));
  ASSERT_TRUE(device->loggedIn) << device->popups.front();
  const int32_t fb = device->info.myProfile.user_id;
  EXPECT_GT(fb, 0);
  EXPECT_EQ(device->info.myProfile.Nickname, "Ann");

  device.reset();
  server.offset += 60;
  auto other = Launch(services);
  other->everyFrame = pump;
  other->roads->lobby.handleGoogleLoginClicked();
  ASSERT_TRUE(other->RunUntil([&] { return other->loggedIn || !other->popups.empty(); }));
  ASSERT_TRUE(other->loggedIn) << other->popups.front();
  // The two services must lead to separate accounts, even though both launches share one store and
  // key file.
  EXPECT_NE(other->info.myProfile.user_id, fb);
  EXPECT_EQ(other->info.myProfile.Nickname, "Gus");
}

TEST_F(AccountsScenario, SecondLaunchOnTheSameAccount_IsToldItIsSignedInElsewhere) {
  auto first = Launch();
  RegisterThrough(*first, "cat@example.com", "pw", "Cat");
  ASSERT_TRUE(first->loggedIn);
  // `first` stays alive and server.offset is not moved, so the server still counts the account as
  // signed in; this is the case the other tests step around.
  auto second = Launch();
  EmailLogin(*second, "cat@example.com", "pw");
  EXPECT_FALSE(second->loggedIn);
  EXPECT_EQ(second->popups,
            std::vector<std::string>{"You already Signed in with this account! Please try another one."});
  EXPECT_TRUE(second->roads->lobby.loginInteractable);
}

TEST_F(AccountsScenario, Heartbeat_EveryEightSecondsOfEngineTime_AndAFailureMarksTheServerUnreachable) {
  auto device = Launch();
  RegisterThrough(*device, "dan@example.com", "pw", "Dan");
  ASSERT_TRUE(device->loggedIn);
  // 399 frames of 0.02 s make 7.98 s, just short of the beat, and the single frame further down
  // reaches 8.00 s. Logging in added nothing, since RunUntil passes 0 as dt.
  for (int i = 0; i < 399; ++i) device->Frame(0.02);
  // Waits for requests in flight, so a beat sent too early would have its answer recorded before
  // the emptiness check.
  ASSERT_TRUE(device->RunUntil([&] { return device->Settled(); }));
  EXPECT_TRUE(device->beats.empty()) << "nothing during the first 8 s";
  device->Frame(0.02);
  ASSERT_TRUE(device->RunUntil([&] { return !device->beats.empty(); }));
  EXPECT_EQ(device->beats, std::vector<bool>{true});
  for (int i = 0; i < 400; ++i) device->Frame(0.02);
  ASSERT_TRUE(device->RunUntil([&] { return device->beats.size() == 2; }));
  EXPECT_EQ(device->beats, (std::vector<bool>{true, true}));

  server.Stop();
  // Another 400 frames, 8 s, bring the third beat due with the server stopped. It must still
  // report, as false, or the wait for a third entry runs out.
  for (int i = 0; i < 400; ++i) device->Frame(0.02);
  ASSERT_TRUE(device->RunUntil([&] { return device->beats.size() == 3; }));
  EXPECT_FALSE(device->beats.back()) << "a failed beat marks the server unreachable";
}

// A loopback port with nothing listening on it.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reads back. listen() is not
  // called and the socket is closed, so a connection to the port finds no listener.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  // The port is held in network byte order. Unconverted on a little-endian machine, 8080 (0x1F90)
  // would read as 36895 (0x901F).
  return ntohs(addr.sin_port);
}

TEST_F(AccountsScenario, NoServer_LoginEndsWithTheConnectionText) {
  // Built directly, because Launch would use the port of the fixture's running server. The login
  // must end with one message and usable controls, not hang until RunUntil gives up.
  auto device = std::make_unique<Device>(ClosedPort(), store, KeyFile());
  EmailLogin(*device, "eve@example.com", "pw");
  EXPECT_EQ(device->popups, std::vector<std::string>{"Connection is not available. Try again later."});
  EXPECT_TRUE(device->roads->lobby.loginInteractable);
  EXPECT_FALSE(device->roads->lobby.loginGrayOut);
}

}  // namespace
}  // namespace pool
