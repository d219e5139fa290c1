#include "server/lobby_login.h"

#include <gtest/gtest.h>

#include <map>

#include "core/log.h"
#include "server/account_scripts.h"
#include "server/account_store.h"
#include "server/country_lookup.h"
#include "server/fake_http_transport.h"
#include "server/global_info.h"
#include "server/login_test_support.h"
#include "server/net_base.h"
#include "server/net_login.h"
#include "server/sealed_secret.h"

namespace pool {
namespace {

constexpr int64_t kNow = 1'800'000'000;
constexpr const char* kApp = "com.example.pool";

using testing::MemoryStore;
using testing::Loopback;

// The login view over the real glue and scripts, with the sign-in stand-ins and
// a transport the test answers by hand.
class LobbyLoginTest : public ::testing::Test {
 protected:
  // A small key keeps the suite quick; the token checks are the same for any size.
  static void SetUpTestSuite() { apple_ = new LocalAppleSignIn(kApp, [] { return kNow; }, 1024); }
  static void TearDownTestSuite() { delete apple_; }

  // The position in country_List is the number a form sends, so "Germany" is 2 here. The Apple
  // player is cleared because apple_ outlives the single test and would carry over the player of
  // the one before.
  LobbyLoginTest() {
    log.SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    info.country_List = {"Afghanistan", "Albania", "Germany", "Unknown"};
    apple_->player.reset();
  }
  // Hooks not set here stay empty, so the suite also runs the view with part of its shell absent.
  // loadPicture answers inside the call, which spares the Google road an extra frame for its
  // picture.
  LobbyLogin::Hooks Hooks() {
    LobbyLogin::Hooks h;
    h.popupMessage = [this](const std::string& t) { popups.push_back(t); };
    h.signUpEvent = [this](const std::string& t) { events.push_back("signup " + t); };
    h.sendFBLoginEvent = [this] { events.push_back("fb"); };
    h.sendGoogleLoginEvent = [this] { events.push_back("google"); };
    h.loggedIn = [this] { return loggedIn; };
    h.setLoggedOut = [this] { loggedIn = false; };
    h.openLoggedInView = [this] { views.push_back("loggedIn"); };
    h.openLoginView = [this] { views.push_back("login"); };
    h.loadLobbyScene = [this] { views.push_back("MainLobby"); };
    h.loadPicture = [](const std::string&, std::function<void(std::optional<std::vector<uint8_t>>)> cb) {
      cb(std::vector<uint8_t>{9, 9});
    };
    h.nowSeconds = [] { return kNow; };
    return h;
  }
  // Called while the fixture is being built, so withAppleKeys_ must have its final value before
  // the test object exists. Without the flag the view gets an Apple service but no key set from
  // it.
  LobbyLogin::Services Services() {
    LobbyLogin::Services s;
    s.facebook = &facebook;
    s.playGames = &playGames;
    s.apple = apple_;
    if (withAppleKeys_) s.appleCheck.keySet = apple_->KeySet();
    s.appleCheck.audience = kApp;
    return s;
  }
  // The sign-in services run before the scripts, so a request that a sign-in callback sends is
  // already there when the scripts are updated. A reply set with transport.Reply reaches the view
  // only through this call.
  void Frame() {
    facebook.Update();
    playGames.Update();
    apple_->Update();
    scripts.Update();
  }
  // The last social-login form sent.
  std::map<std::string, std::string> LastSocialForm() {
    // Last gives -1 when no such request was sent. The form is then empty, and a test reading a
    // field from it sees an empty string instead of indexing out of range.
    int i = transport.Last("checkloginsc.php");
    std::map<std::string, std::string> form;
    if (i < 0) return form;
    for (const auto& f : transport.sent[static_cast<size_t>(i)].request.fields) form[f.name] = f.value;
    return form;
  }

  static LocalAppleSignIn* apple_;
  // Static because the suite set-up, which has no test object, must be able to switch it before
  // the first fixture is built.
  static bool withAppleKeys_;
  Log log;
  std::vector<std::string> lines, popups, events, views;
  std::vector<int32_t> checked;
  bool loggedIn = false;
  FakeHttpTransport transport;
  // The order of these members matters: each is built from ones above it, net from transport and
  // log, scripts from net, glue from both, and lobby last from nearly all of them.
  Net net{transport, Loopback(), "00000000-0000-4000-8000-000000000000", log};
  KT_Login scripts{transport, [this] { return net.url(); }, log};
  GlobalInfo info;
  MemoryStore prefs;
  // One fixed key for the view that seals the password and for the test that opens it again; with
  // two different keys the round trip could not be checked.
  InstallKey key{std::array<unsigned char, 32>{5}};
  CountryJson country{info.country_List};
  LocalFacebook facebook;
  LocalPlayGames playGames;
  // The releaseLoginControls hook refers to lobby, which is declared below and not yet built at
  // this point. That works because the lambda only captures this and touches lobby when it is
  // called. checkOnlineStatus just records the id, so these tests stop where the login completion
  // would begin.
  NetLogin glue{net, scripts, info, prefs, log, [this] {
                  NetLogin::Hooks h;
                  h.dialogs.popupMessage = [this](const std::string& t) { popups.push_back(t); };
                  h.releaseLoginControls = [this] { lobby.ReleaseLoginControls(); };
                  h.checkOnlineStatus = [this](int32_t id) { checked.push_back(id); };
                  return h;
                }()};
  LobbyLogin lobby{net, glue, info, country, prefs, &key, log, Services(), Hooks()};
};
LocalAppleSignIn* LobbyLoginTest::apple_ = nullptr;
bool LobbyLoginTest::withAppleKeys_ = false;

// The Apple road's tests trust the stand-in's published keys.
class AppleRoad : public LobbyLoginTest {
 protected:
  // The flag belongs to the base class and is therefore shared with the plain suite. It is raised
  // before any AppleRoad fixture calls Services(), and lowered in the tear-down so that the other
  // suite's tests are not affected by the order in which suites run.
  static void SetUpTestSuite() {
    LobbyLoginTest::SetUpTestSuite();
    withAppleKeys_ = true;
  }
  static void TearDownTestSuite() {
    withAppleKeys_ = false;
    LobbyLoginTest::TearDownTestSuite();
  }
};

// With both inputs empty only the e-mail text appears, so the e-mail is checked before the
// password. A refused press sends nothing and leaves the button usable.
TEST_F(LobbyLoginTest, EmailPopupChecksEmailFirst) {
  struct Case { const char* email; const char* pass; const char* popup; };
  const Case cases[] = {
      {"", "", "Please input your email address"},
      {"", "pw", "Please input your email address"},
      {"a@b.c", "", "Please input your Password"},
  };
  for (const Case& c : cases) {
    popups.clear();
    lobby.LoginEmail = c.email;
    lobby.LoginPassword = c.pass;
    lobby.handleLoginClicked();
    EXPECT_EQ(popups, std::vector<std::string>{c.popup});
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(lobby.loginInteractable);
  }
}

TEST_F(LobbyLoginTest, EmailLoginRemembersSealedAndForgetsWhenToggledOff) {
  lobby.LoginEmail = "a@b.c";
  lobby.LoginPassword = "pw";
  lobby.RememberMe = true;
  lobby.handleLoginClicked();
  EXPECT_TRUE(lobby.loginGrayOut);
  EXPECT_FALSE(lobby.loginInteractable);
  EXPECT_EQ(info.myProfile.type, 0);
  EXPECT_EQ(prefs.ints["rememberme"], 1);
  EXPECT_EQ(prefs.strings["username"], "a@b.c");
  // The stored text must differ from the typed password, yet open to "pw" again with the same key.
  EXPECT_NE(prefs.strings["pass"], "pw");
  EXPECT_EQ(LoadRememberedLogin(prefs, &key, log).pass, "pw");

  // Request 0 is the login just pressed, the first one this test sends.
  transport.Reply(0, "-2");
  Frame();
  EXPECT_EQ(popups, std::vector<std::string>{"Invalid Email / Password"});
  EXPECT_TRUE(lobby.loginInteractable) << "an error gives the button back";
  EXPECT_FALSE(lobby.loginGrayOut);

  // The inputs still hold the same account, so it is the toggle alone that makes this press delete
  // both stored entries.
  lobby.RememberMe = false;
  lobby.handleLoginClicked();
  EXPECT_FALSE(prefs.HasKey("username"));
  EXPECT_FALSE(prefs.HasKey("pass"));
  // After a restart the popup opens with empty inputs.
  RememberedLogin back = LoadRememberedLogin(prefs, &key, log);
  // The popup takes its inputs from the profile, so the loaded values are copied there first,
  // standing in for a restart.
  info.myProfile.remember_me = back.remember_me;
  info.myProfile.username = back.username;
  info.myProfile.pass = back.pass;
  lobby.handleMainMenuLoginClicked();
  EXPECT_FALSE(lobby.RememberMe);
  EXPECT_EQ(lobby.LoginEmail, "");
  EXPECT_EQ(lobby.LoginPassword, "");
  EXPECT_EQ(lobby.popUpState, 1);
  EXPECT_EQ(lobby.currentPopUp, LobbyLogin::popUp::mainMenuLogin);
}

// The reply "57" becomes the stored name "Guest57", and the plain 57 goes on to the online check.
// The second press finds that name and sends it as both username and nickname. The country goes
// from -1, with no country name set, to 2, the position of "Germany" in the list.
TEST_F(LobbyLoginTest, GuestLoginFirstSendsNoNameThenItsGuestId) {
  lobby.handlePlayAsGuestClicked();
  EXPECT_TRUE(lobby.Updating);
  EXPECT_EQ(events, std::vector<std::string>{"signup Guest"});
  auto form = LastSocialForm();
  EXPECT_EQ(form["username"], "");
  EXPECT_EQ(form["nickname"], "");
  EXPECT_EQ(form["type"], "3");
  EXPECT_EQ(form["country"], "-1");
  transport.Reply(static_cast<size_t>(transport.Last("checkloginsc")), "57");
  Frame();
  EXPECT_EQ(prefs.strings["guestID"], "Guest57");
  EXPECT_EQ(net.usernameLogin, "Guest57");
  EXPECT_EQ(checked, std::vector<int32_t>{57});

  events.clear();
  country.countryDetails.country_name = "Germany";
  lobby.handlePlayAsGuestClicked();
  form = LastSocialForm();
  EXPECT_EQ(form["username"], "Guest57");
  EXPECT_EQ(form["nickname"], "Guest57");
  EXPECT_EQ(form["country"], "2");
  EXPECT_TRUE(events.empty()) << "no second sign-up event";
}

TEST_F(LobbyLoginTest, FacebookRoadLogsInWithItsIdAndName) {
  facebook.player = LocalFacebook::Player{"1015", "Ann", {1, 2, 3}};
  lobby.handleFbLoginClicked();
  EXPECT_TRUE(lobby.socialSigninAnimation);
  EXPECT_TRUE(lobby.loginGrayOut);
  // Login, picture and profile answers come one after another, each request being made in the
  // callback before it, so one frame is not enough.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(facebook.askedPermissions(), (std::vector<std::string>{"public_profile", "email", "user_friends"}));
  auto form = LastSocialForm();
  EXPECT_EQ(form["username"], "1015");
  EXPECT_EQ(form["nickname"], "Ann");
  EXPECT_EQ(form["type"], "1");
  EXPECT_EQ(info.myProfile.avatar_tex, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(events, (std::vector<std::string>{"signup FaceBook", "fb"}));
}

// With loggedIn already true both social roads end at the logged-in view, once each, and no login
// form is sent. The account in use is not replaced.
TEST_F(LobbyLoginTest, SocialSignInWhileLoggedInOnlyShowsTheLoggedInView) {
  facebook.player = LocalFacebook::Player{"1015", "Ann", {1}};
  playGames.player = LocalPlayGames::Player{"g7", "Gus", "http://127.0.0.1/p.png"};
  loggedIn = true;
  lobby.handleFbLoginClicked();
  for (int i = 0; i < 4; ++i) Frame();
  lobby.handleGoogleLoginClicked();
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(views, (std::vector<std::string>{"loggedIn", "loggedIn"}));
  EXPECT_EQ(transport.Last("checkloginsc"), -1);
}

TEST_F(LobbyLoginTest, FacebookErrorsShowTheConnectionText) {
  facebook.player = LocalFacebook::Player{"1015", "Ann", {}};  // no picture: the picture request errs
  facebook.offline = false;
  lobby.handleFbLoginClicked();
  // This single frame delivers the successful login. Going offline only afterwards makes the later
  // requests fail, which must show one popup, free the controls and sign out of Facebook again.
  Frame();  // logged in
  facebook.offline = true;
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(popups, std::vector<std::string>{"Connection is not available. Try again later."});
  EXPECT_FALSE(lobby.socialSigninAnimation);
  EXPECT_FALSE(lobby.loginGrayOut);
  EXPECT_FALSE(facebook.IsLoggedIn());

  popups.clear();
  // No player stands for a cancelled dialog: the controls come back, but without an error text.
  facebook.player.reset();  // cancelled
  facebook.offline = false;
  lobby.handleFbLoginClicked();
  Frame();
  EXPECT_TRUE(popups.empty());
  EXPECT_FALSE(lobby.loginGrayOut);
}

// A failed Google sign-in shows the login view instead of a popup. On success the form carries the
// Play Games id and name, and the two bytes from the loadPicture hook become the avatar.
TEST_F(LobbyLoginTest, GoogleRoadAndItsFailure) {
  lobby.handleGoogleLoginClicked();
  Frame();
  EXPECT_EQ(views, std::vector<std::string>{"login"});
  EXPECT_FALSE(lobby.socialSigninAnimation);
  EXPECT_FALSE(lobby.loginGrayOut);

  playGames.player = LocalPlayGames::Player{"g7", "Gus", "http://127.0.0.1/p.png"};
  lobby.handleGoogleLoginClicked();
  EXPECT_TRUE(playGames.debugLog());
  Frame();
  auto form = LastSocialForm();
  EXPECT_EQ(form["username"], "g7");
  EXPECT_EQ(form["nickname"], "Gus");
  EXPECT_EQ(form["type"], "2");
  EXPECT_EQ(info.myProfile.avatar_tex, (std::vector<uint8_t>{9, 9}));
}

// The second part of the subject has 32 characters, and from position 26 on they read "abcdef",
// hence "Playerabcdef". The form has type 0, the same number the e-mail road sets, and the subject
// is remembered, sealed, in the place of the password.
TEST_F(AppleRoad, VerifiesTheTokenAndRemembersEmailAndSubject) {
  apple_->player = LocalAppleSignIn::Player{"001234.0123456789abcdef0123456789abcdef.0987", "ann@example.com"};
  lobby.RememberMe = true;
  lobby.OnAppleLoginClicked();
  Frame();
  EXPECT_EQ(prefs.strings["AppleUserId"], "001234.0123456789abcdef0123456789abcdef.0987");
  auto form = LastSocialForm();
  EXPECT_EQ(form["username"], "ann@example.com");
  EXPECT_EQ(form["nickname"], "Playerabcdef");
  EXPECT_EQ(form["type"], "0");
  // After a restart the e-mail popup shows the e-mail and the subject.
  RememberedLogin back = LoadRememberedLogin(prefs, &key, log);
  EXPECT_EQ(back.username, "ann@example.com");
  EXPECT_EQ(back.pass, "001234.0123456789abcdef0123456789abcdef.0987");
  EXPECT_NE(prefs.strings["pass"], back.pass);
}

TEST_F(AppleRoad, EndsOnARefusedToken) {
  std::string token = apple_->IssueToken("001234.0123456789abcdef0123456789abcdef.0987", "ann@example.com");
  // Changes one character inside the signature at the token's end. The choice between 'A' and 'B'
  // makes sure that it really differs from what was there.
  token[token.size() - 3] = token[token.size() - 3] == 'A' ? 'B' : 'A';
  lobby.LoginSuccessFull("u", AppleCredential{true, "u", token});
  EXPECT_EQ(transport.Last("checkloginsc"), -1);
  EXPECT_FALSE(lobby.loginGrayOut);
  // A credential without a token, and one whose first field is false, must end without a login
  // request as well.
  lobby.LoginSuccessFull("u", AppleCredential{true, "u", std::nullopt});
  lobby.LoginSuccessFull("u", AppleCredential{false, "u", token});
  EXPECT_EQ(transport.Last("checkloginsc"), -1);
}

// "short" has fewer than 26 characters and "nodots" has no second part, so both give an empty name
// and not a bare "Player".
TEST_F(LobbyLoginTest, AppleNickname) {
  EXPECT_EQ(LobbyLogin::AppleNickname("001234.0123456789abcdef0123456789abcdef.0987"), "Playerabcdef");
  EXPECT_EQ(LobbyLogin::AppleNickname("001234.short.0987"), "");
  EXPECT_EQ(LobbyLogin::AppleNickname("nodots"), "");
}

TEST_F(LobbyLoginTest, LogoutSignsOutStopsTheHeartbeatAndKeepsTheRememberedLogin) {
  facebook.player = LocalFacebook::Player{"1015", "Ann", {}};
  lobby.handleFbLoginClicked();
  Frame();
  ASSERT_TRUE(facebook.IsLoggedIn());
  // Stored by hand so that the last check can tell a logout, which must keep the remembered login,
  // from a press with the toggle off, which deletes it.
  prefs.strings["username"] = "a@b.c";
  loggedIn = true;
  // The factory makes no message; the test only needs a heartbeat that the logout can stop.
  net.StartOnlineStatus([] { return std::unique_ptr<NetDataAnalysisBase>(); });
  lobby.handleLogoutClicked();
  EXPECT_FALSE(facebook.IsLoggedIn());
  EXPECT_FALSE(loggedIn);
  EXPECT_FALSE(net.onlineStatusRunning());
  EXPECT_EQ(views.back(), "MainLobby");
  EXPECT_EQ(prefs.strings["username"], "a@b.c");
}

// Each road leaves its wait state up after a successful answer (the lobby
// changes view instead); the logout after any of them gives the login view back.
TEST_F(LobbyLoginTest, TheLoginViewIsUsableAgainAfterTheLogoutOfEveryRoad) {
  facebook.player = LocalFacebook::Player{"1015", "Ann", {1}};
  playGames.player = LocalPlayGames::Player{"g7", "Gus", "http://127.0.0.1/p.png"};
  struct Road {
    const char* what;
    std::function<void()> start;
    const char* script;
  };
  const Road roads[] = {
      {"e-mail",
       [this] {
         lobby.LoginEmail = "a@b.c";
         lobby.LoginPassword = "pw";
         lobby.handleLoginClicked();
       },
       "checklogin.php"},
      {"guest", [this] { lobby.handlePlayAsGuestClicked(); }, "checkloginsc.php"},
      {"Facebook", [this] { lobby.handleFbLoginClicked(); }, "checkloginsc.php"},
      {"Google", [this] { lobby.handleGoogleLoginClicked(); }, "checkloginsc.php"},
      {"the e-mail road again", [this] { lobby.handleLoginClicked(); }, "checklogin.php"},
  };
  // The roads share one view on purpose: each starts from what the previous logout left, and the
  // e-mail road runs again at the end to follow the social ones.
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    const size_t before = transport.sent.size();
    ASSERT_TRUE(lobby.loginInteractable);
    road.start();
    for (int i = 0; i < 4; ++i) Frame();
    const int script = transport.Last(road.script);
    // Several roads use the same script, so a request counts only if its index is not below the
    // number sent before this road began.
    ASSERT_GE(script, static_cast<int>(before)) << "the road reached its script";
    transport.Reply(static_cast<size_t>(script), "57");
    Frame();
    EXPECT_EQ(checked.back(), 57);
    EXPECT_TRUE(lobby.loginGrayOut || lobby.Updating) << "still waiting for the login completion";
    // Set by hand because the login completion does not run here. The logout must clear it again,
    // or the next social road would go to the logged-in view and send nothing.
    loggedIn = true;

    lobby.handleLogoutClicked();
    EXPECT_FALSE(lobby.loginGrayOut);
    EXPECT_TRUE(lobby.loginInteractable);
    EXPECT_FALSE(lobby.socialSigninAnimation);
    EXPECT_FALSE(lobby.Updating);
  }
}

// An empty input is refused with a popup before anything is sent, so the later reset request has
// index 0, the first of the test.
TEST_F(LobbyLoginTest, ForgotPasswordNeedsAnEmail) {
  lobby.handleForgotClicked();
  EXPECT_EQ(lobby.currentPopUp, LobbyLogin::popUp::forgot);
  EXPECT_TRUE(lobby.forgotPopUpShown);
  lobby.handleResetClicked();
  EXPECT_EQ(popups, std::vector<std::string>{"Please input your email address"});
  EXPECT_TRUE(transport.sent.empty());
  lobby.ForgotEmail = "a@b.c";
  lobby.handleResetClicked();
  EXPECT_EQ(transport.Last("requestpasswordreset"), 0);
}

}  // namespace
}  // namespace pool
