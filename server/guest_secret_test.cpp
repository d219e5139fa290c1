/*
 * Follows the guest secret from the login reply's cookie to the file and back into the cookie of a
 * later login, then tests the file reader and the cookie parser directly. The logins run through
 * KT_Login over a fake transport: a test sends, plants a reply with headers, and calls Update
 * before it looks at the answer or the file.
 */
#include "server/guest_secret.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "engine/net/digest.h"
#include "server/account_scripts.h"
#include "server/fake_http_transport.h"

namespace pool {
namespace {

namespace fs = std::filesystem;

// Members are built in the order they are declared, so dir must precede path, and the log,
// transport and path must precede scripts, which uses all three. The random folder name keeps
// parallel runs apart.
class GuestSecretTest : public ::testing::Test {
 protected:
  GuestSecretTest() {
    // Captures each log line, so that a test can search them for the secret.
    log.SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    fs::create_directories(dir);
  }
  ~GuestSecretTest() override { fs::remove_all(dir); }

  std::string Text() const {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  unsigned Mode() const {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
  }
  /// Answers social login i with a new guest account's reply.
  void ReplyNewGuest(size_t i, const std::string& id, const std::string& secret) {
    // Two cookie headers, spelled in different case, with the secret in the second: the login has
    // to look past the session cookie to find it.
    transport.Reply(i, id);
    transport.sent[i].transfer->headers = {{"Set-Cookie", "session=" + std::string(64, 'c') + "; Path=/; HttpOnly"},
                                           {"set-cookie", "guest_secret=" + secret + "; Path=/; Max-Age=315360000"}};
  }

  Log log;
  std::vector<std::string> lines, answers;
  fs::path dir = fs::temp_directory_path() / ("pool_guest_" + net::HexLower(net::RandomBytes(6)));
  std::string path = (dir / "guest.secret").string();
  FakeHttpTransport transport;
  KT_Login scripts{transport, [] { return std::string("http://127.0.0.1:8080/"); }, log, 5, path};
  // 32 + 32 = 64 characters, all valid lowercase hexadecimal digits.
  const std::string secret = std::string(32, 'a') + std::string(32, '7');
};

TEST_F(GuestSecretTest, TheFirstGuestLoginKeepsTheSecretAndLaterOnesShowIt) {
  scripts.TryToLoginSocial("", "", -1, 3, [this](const std::string& a) { answers.push_back(a); });
  EXPECT_TRUE(transport.sent[0].request.cookies.empty()) << "a new guest has nothing to show";
  ReplyNewGuest(0, "57", secret);
  scripts.Update();
  EXPECT_EQ(answers, std::vector<std::string>{"57"});
  EXPECT_EQ(Text(), "Guest57 " + secret + "\n");
  EXPECT_EQ(Mode(), 0600u) << "only its owner may read it";
  for (const auto& l : lines) EXPECT_EQ(l.find(secret), std::string::npos) << l;

  // A later launch: the same guest name carries it, another name does not.
  KT_Login later{transport, [] { return std::string("http://127.0.0.1:8080/"); }, log, 5, path};
  // This second KT_Login shares only the path and transport with the first, so the secret it shows
  // must come from the file. Its three requests are numbered 1 to 3 because the transport already
  // holds request 0.
  later.TryToLoginSocial("Guest57", "Guest57", -1, 3, nullptr);
  later.TryToLoginSocial("Guest58", "Guest58", -1, 3, nullptr);
  later.TryToLoginSocial("fb-1", "Ann", -1, 1, nullptr);
  EXPECT_EQ(transport.sent[1].request.cookies, "guest_secret=" + secret);
  EXPECT_TRUE(transport.sent[2].request.cookies.empty());
  EXPECT_TRUE(transport.sent[3].request.cookies.empty()) << "a social login shows no guest secret";
  EXPECT_EQ(transport.Field(1, "username"), "Guest57") << "the form stays as it was";
}

TEST_F(GuestSecretTest, NothingIsKeptFromAnErrorOrAMalformedSecret) {
  struct Case {
    const char* what;
    std::string body;
    std::string secret;
  };
  // The first case has a good secret but an error body. The last one is 64 characters long with
  // its blank, but trimming the cookie value leaves 63.
  const Case cases[] = {
      {"an error reply", "Error: this name cannot be used", secret},
      {"a secret of the wrong form", "58", "not-a-secret"},
      {"a secret with a blank", "59", secret.substr(0, 63) + " "},
  };
  // Each pass sends one request, so i is also that request's place in transport.sent.
  size_t i = 0;
  for (const Case& c : cases) {
    scripts.TryToLoginSocial("", "", -1, 3, nullptr);
    ReplyNewGuest(i++, c.body, c.secret);
    scripts.Update();
    EXPECT_FALSE(fs::exists(path)) << c.what;
  }
}

TEST_F(GuestSecretTest, AFileThatIsNotOneLineOfNameAndSecretIsNotUsed) {
  // In order: nothing at all, a name alone, a secret of 63 digits, a wrong name prefix, 64
  // characters that are not hexadecimal, and a file above the 256-byte limit.
  const std::string cases[] = {
      "",
      "Guest57\n",
      "Guest57 " + secret.substr(1) + "\n",
      "Friend57 " + secret + "\n",
      "Guest57 " + std::string(64, 'G') + "\n",
      std::string(300, 'x'),
  };
  for (const std::string& text : cases) {
    // The temporary stream closes at the end of the statement, so the text is on file before it is
    // read.
    std::ofstream(path, std::ios::trunc) << text;
    EXPECT_FALSE(ReadGuestSecret(path, log)) << text.substr(0, 40);
  }
  // One that others could read is narrowed, and still used.
  std::ofstream(path, std::ios::trunc) << "Guest57 " << secret << "\n";
  // Mode 0604: the read bit for others is enough to trigger the narrowing to 0600.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  auto kept = ReadGuestSecret(path, log);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->username, "Guest57");
  EXPECT_EQ(kept->secret, secret);
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_FALSE(ReadGuestSecret((dir / "missing").string(), log));
}

TEST(SetCookieValue, ReadsTheNamedCookieOfAHeader) {
  EXPECT_EQ(SetCookieValue("guest_secret=abc; Path=/; Max-Age=5", "guest_secret"), "abc");
  // Blanks around both the name and the value are dropped.
  EXPECT_EQ(SetCookieValue(" guest_secret = abc ", "guest_secret"), "abc");
  EXPECT_FALSE(SetCookieValue("session=abc; Path=/", "guest_secret"));
  EXPECT_FALSE(SetCookieValue("Path=/; guest_secret=abc", "guest_secret")) << "only the cookie itself, not an attribute";
}

}  // namespace
}  // namespace pool
