/*
 * Runs the login glue with the real `KT_Login` and a real hub over a fake transport, while the
 * hooks write into lists and counters. A test starts a login, registration or reset, feeds the
 * script's reply in through `Answer`, and compares the popups, the ids handed on and the requests
 * sent.
 */
#include "server/net_login.h"

#include <gtest/gtest.h>

#include <map>

#include "core/log.h"
#include "server/account_scripts.h"
#include "server/account_store.h"
#include "server/fake_http_transport.h"
#include "server/global_info.h"
#include "server/login_test_support.h"
#include "server/net_base.h"

namespace pool {
namespace {

using testing::MemoryStore;
using testing::Loopback;

class NetLoginTest : public ::testing::Test {
 protected:
  NetLoginTest() {
    log.SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
  }
  NetLogin::Hooks MakeHooks() {
    NetLogin::Hooks h;
    h.dialogs.popupMessage = [this](const std::string& t) { popups.push_back(t); };
    h.releaseLoginControls = [this] { ++released; };
    h.sendEmailLoginEvent = [this] { events.push_back("email"); };
    h.sendGuestLoginEvent = [this] { events.push_back("guest"); };
    h.checkOnlineStatus = [this](int32_t id) { checked.push_back(id); };
    return h;
  }
  // Sends the script's reply to the last script transfer and lets it answer.
  void Answer(const std::string& body) {
    // Needs at least one request already sent, since the index is the size less one. The callback
    // runs inside `Update`, so the results can be checked as soon as this returns.
    transport.Reply(transport.sent.size() - 1, body);
    scripts.Update();
  }

  // Members are built in the order they are declared: `log` and `transport` must come before `net`
  // and `scripts`, which are built on them, and `glue` last, since it takes the others and the
  // hooks that fill the lists.
  Log log;
  std::vector<std::string> lines, popups, events;
  std::vector<int32_t> checked;
  int released = 0;
  FakeHttpTransport transport;
  Net net{transport, Loopback(), "00000000-0000-4000-8000-000000000000", log};
  KT_Login scripts{transport, [this] { return net.url(); }, log};
  GlobalInfo info;
  MemoryStore prefs;
  NetLogin glue{net, scripts, info, prefs, log, MakeHooks()};
};

TEST_F(NetLoginTest, EmailLoginHandsTheIdToTheCompletion) {
  info.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Internal);
  glue.OnLogin("a@b.c", "pw");
  EXPECT_EQ(net.usernameLogin, "a@b.c");
  // The double slash is expected: the server root already ends in "/" and the script path brings
  // its own. `rfind` from position 0 tests for a prefix.
  EXPECT_EQ(transport.sent[0].request.url.rfind("http://127.0.0.1:8080//checklogin.php?", 0), 0u);
  Answer("17");
  EXPECT_EQ(checked, std::vector<int32_t>{17});
  EXPECT_EQ(events, std::vector<std::string>{"email"});
  EXPECT_EQ(released, 0) << "a successful reply leaves the login button disabled";
}

// The same reply means different things by account type: "-2" after an email login is a wrong
// password, but after a social login just a number that is no user id. "0" is a valid number and
// must still be refused.
TEST_F(NetLoginTest, ErrorsAndNonPositiveIdsReleaseTheControlsAndLogNobodyIn) {
  struct Case { const char* what; int32_t type; const char* reply; const char* popup; };
  const Case cases[] = {
      {"wrong password", 0, "-2", "Invalid Email / Password"},
      {"inactive", 0, "-1", "Account is Inactive - Please check your emails."},
      {"social -1", 1, "-1", "Connection is not available. Try again later."},
      {"social -2", 2, "-2", "Connection is not available. Try again later."},
      {"guest 0", 3, "0", "Connection is not available. Try again later."},
      {"script error", 3, "mysql error 1045 (x)", "Database error (MySQL Error 1045)"},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so what the previous one recorded has to go first. The count of
    // 1 below then also proves that the controls are released once and not twice.
    popups.clear();
    checked.clear();
    released = 0;
    info.myProfile.type = c.type;
    if (c.type == 0) glue.OnLogin("a@b.c", "pw");
    else glue.OnLoginSocial("id", "nick", 3);
    Answer(c.reply);
    EXPECT_TRUE(checked.empty()) << c.what;
    EXPECT_EQ(popups, std::vector<std::string>{c.popup}) << c.what;
    EXPECT_EQ(released, 1) << c.what;
  }
  // Two of the cases were guest logins; neither may leave a stored guest name behind.
  EXPECT_FALSE(prefs.HasKey("guestID"));
}

// A new guest has neither name nor country, so the empty text and -1 must pass through unchanged.
// The name is made from the id in the reply.
TEST_F(NetLoginTest, GuestLoginStoresItsGuestId) {
  info.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Guest);
  glue.OnLoginSocial("", "", -1);
  EXPECT_EQ(transport.Field(0, "username"), "");
  EXPECT_EQ(transport.Field(0, "type"), "3");
  EXPECT_EQ(net.countryLogin, -1);
  Answer("57");
  EXPECT_EQ(net.usernameLogin, "Guest57");
  EXPECT_EQ(prefs.strings["guestID"], "Guest57");
  EXPECT_EQ(events, std::vector<std::string>{"guest"});
  EXPECT_EQ(checked, std::vector<int32_t>{57});
}

// `Register` was never called, so the form has no email field to take the value. The check fails
// there and no request goes out.
TEST_F(NetLoginTest, RegistrationWithoutAFormFailsItsFirstCheck) {
  glue.OnRegisterBtn("a@b.c", "pw", "Nick", "3");
  EXPECT_EQ(popups, std::vector<std::string>{"Error: Please input your email address."});
  EXPECT_TRUE(transport.sent.empty());
}

TEST_F(NetLoginTest, RegistrationFillsTheFormAndLogsInWithTheClearPassword) {
  const std::string F(fieldsSeparator), S(fieldNameValueSeparator);
  glue.Register();
  std::string form;
  // Builds the form as the script sends it: name, empty value, column type and two "false" flags
  // for each field, closed by the field separator. Only "Country" is a number column.
  for (const char* n : {"id", "type", "username", "email", "password", "NickName", "Country", "isactive"})
    form += std::string(n) + S + "" + S + (std::string(n) == "Country" ? "int(11)" : "varchar(64)") + S + "false" +
            S + "false" + F;
  Answer(form);
  EXPECT_TRUE(popups.empty());
  glue.OnRegisterBtn("a@b.c", "pw", "Nick", "3");
  EXPECT_EQ(net.guiMessage, "Attempting to Register..");
  ASSERT_EQ(transport.sent.size(), 2u);
  const std::string upload = transport.Field(1, "newAccountInfo");
  for (const std::string& part : {"type" + S + "0", "username" + S + "a@b.c", "NickName" + S + "Nick", "Country" + S + "3"})
    EXPECT_NE(upload.find(part), std::string::npos) << part;
  // The callback of this reply starts the login by itself, which makes it the third request, with
  // index 2.
  Answer("Success");
  ASSERT_EQ(transport.sent.size(), 3u);
  EXPECT_EQ(transport.Field(2, "username"), "a@b.c");
  // The script sends the hash while the hub keeps the typed password. Had the form kept a hash,
  // the login would hash it a second time and not match.
  EXPECT_EQ(transport.Field(2, "password"), KT_Methods::Hash("pw"));
  EXPECT_EQ(net.passwordLogin, "pw");
}

// Neither reply reaches the player as it came: "success" and the database error are both turned
// into readable text. The popup list is not cleared in between, hence `back()` for the second.
TEST_F(NetLoginTest, PasswordResetShowsTheAnswer) {
  glue.PasswordRecovery("a@b.c");
  EXPECT_EQ(net.emailPasswordRecovery, "a@b.c");
  Answer("success");
  EXPECT_EQ(popups, std::vector<std::string>{"Please check your email to reset the password"});
  glue.PasswordRecovery("x@y.z");
  Answer("MySQL error: could not find the specified email");
  EXPECT_EQ(popups.back(), "Could not find an account with that email");
}

}  // namespace
}  // namespace pool
