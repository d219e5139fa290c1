/*
 * Checks KT_Login against a fake transport that records requests and sends nothing. A test starts
 * an operation, looks at the recorded request, gives the transfer a reply or a failure by its
 * index, then calls Update to have it answered. The fixture gathers answers and log lines in two
 * vectors, so that texts, their number and their absence can all be compared. Without the call to
 * Update no answer arrives, even when the reply is already set.
 */
#include "server/account_scripts.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "core/log.h"
#include "server/fake_http_transport.h"

namespace pool {
namespace {

using FakeTransport = FakeHttpTransport;

// The log and the transport are declared before scripts, which takes both by reference when it is
// built.
class AccountScripts : public ::testing::Test {
 protected:
  AccountScripts() {
    // Each log line is kept, so tests can count the lines and search them for clear passwords.
    log.SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
  }
  KT_Login::Answer Keep() {
    return [this](const std::string& a) { answers.push_back(a); };
  }
  Log log;
  std::vector<std::string> lines;
  std::vector<std::string> answers;
  FakeTransport transport;
  // The base address ends in a slash and the script names begin with one, so the expected
  // addresses below have a double slash. The limit of 7.5 differs from the default of 20, which
  // shows that the constructor's value is the one used.
  KT_Login scripts{transport, [] { return std::string("http://127.0.0.1:8080/"); }, log, 7.5};
};

TEST_F(AccountScripts, LoginPostsTheHashToTheScriptWithACacheBreaker) {
  scripts.TryToLogin("a@b.c", "secret", Keep());
  ASSERT_EQ(transport.sent.size(), 1u);
  const auto& req = transport.sent[0].request;
  EXPECT_TRUE(std::regex_match(req.url, std::regex(R"(http://127\.0\.0\.1:8080//checklogin\.php\?&requiredForMobile=\d+)")))
      << req.url;
  EXPECT_EQ(req.method, net::HttpMethod::PostForm);
  EXPECT_EQ(transport.FieldNames(0), (std::vector<std::string>{"username", "password"}));
  EXPECT_EQ(transport.Field(0, "username"), "a@b.c");
  EXPECT_EQ(transport.Field(0, "password"), KT_Methods::Hash("secret"));
  EXPECT_DOUBLE_EQ(req.timeoutSeconds, 7.5) << "a script that never answers times out";
  EXPECT_EQ(scripts.Running(), 1u);

  // The transfer is still open, so this Update must neither answer nor drop it.
  scripts.Update();
  EXPECT_TRUE(answers.empty());
  transport.Reply(0, "17");
  scripts.Update();
  // A second Update after the answer would add another entry if the transfer were still in the
  // list.
  scripts.Update();
  EXPECT_EQ(answers, std::vector<std::string>{"17"}) << "answered exactly once";
  EXPECT_EQ(scripts.Running(), 0u);
}

TEST_F(AccountScripts, FailedOrTimedOutTransfersAnswerTheConnectionText) {
  scripts.TryToLogin("a@b.c", "pw", Keep());
  scripts.TryToLoginSocial("", "", -1, 3, Keep());
  scripts.TryToRecoverPassword("a@b.c", Keep());
  transport.Fail(0, "Timeout was reached");
  // This reply does arrive, but with status 404; the social login must treat it like a lost
  // connection.
  transport.Reply(1, "Not Found", 404);
  transport.Fail(2, "Timeout was reached");
  scripts.Update();
  // The two logins give a fixed text, while the password reset passes on the transport's own error
  // text.
  EXPECT_EQ(answers, (std::vector<std::string>{"Error: Connection is not available. Try again later.",
                                               "Error: Connection is not available. Try again later.",
                                               "Timeout was reached"}));
  // rfind with position 0 matches only at the start, so this checks the prefix of each log line.
  for (const auto& l : lines) EXPECT_EQ(l.rfind("Kestrova: ", 0), 0u) << l;
}

TEST_F(AccountScripts, SocialLoginSendsKindNameNicknameCountryWithoutCacheBreaker) {
  // The fixture sets no guest secret path, so no secret can be attached, and the request must go
  // out all the same.
  scripts.TryToLoginSocial("Guest57", "Guest57", 225, 3, Keep());
  ASSERT_EQ(transport.sent.size(), 1u);
  // The whole address is compared, so an added cache breaker would fail here.
  EXPECT_EQ(transport.sent[0].request.url, "http://127.0.0.1:8080//checkloginsc.php?");
  EXPECT_EQ(transport.FieldNames(0), (std::vector<std::string>{"type", "username", "nickname", "country"}));
  EXPECT_EQ(transport.Field(0, "type"), "3");
  EXPECT_EQ(transport.Field(0, "country"), "225");
  // A negative number is an answer of the script, not a failed transfer, and reaches the caller
  // unchanged.
  transport.Reply(0, "-1");
  scripts.Update();
  EXPECT_EQ(answers, std::vector<std::string>{"-1"});
}

TEST_F(AccountScripts, RegistrationSendsTheHashAndGivesTheClearPasswordBack) {
  const std::string F(fieldsSeparator), S(fieldNameValueSeparator);
  KT_AccountInfo form;
  scripts.TryToDownloadRegistrationForm(form, Keep());
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].request.method, net::HttpMethod::Get);
  EXPECT_NE(transport.sent[0].request.url.find("//getregistrationform.php?&requiredForMobile="), std::string::npos);
  std::string download;
  // Each record is a name, an empty value, a type and two flags, joined by S and closed by F. Five
  // names give the five fields checked below.
  for (const char* n : {"id", "email", "password", "isactive", "custominfo"})
    download += std::string(n) + S + "" + S + "varchar(64)" + S + "false" + S + "false" + F;
  transport.Reply(0, download);
  scripts.Update();
  ASSERT_EQ(answers, std::vector<std::string>{"Registration Form downloaded Successfully!"});
  ASSERT_EQ(form.fields.size(), 5u);

  KT_MySQLFieldMethods::SetFieldValue(form, "email", "a@b.c");
  // The last letter is two bytes in UTF-8, so hashing and searching are tried on text beyond ASCII
  // as well.
  KT_MySQLFieldMethods::SetFieldValue(form, "password", "pw\xC3\xA4");
  scripts.TryToRegister(form, Keep());
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(transport.FieldNames(1), (std::vector<std::string>{"newAccountInfo", "requireEmailActivation"}));
  EXPECT_EQ(transport.Field(1, "requireEmailActivation"), "false");
  const std::string upload = transport.Field(1, "newAccountInfo");
  EXPECT_NE(upload.find("password" + S + KT_Methods::Hash("pw\xC3\xA4")), std::string::npos);
  EXPECT_NE(upload.find("isactive" + S + "1"), std::string::npos);
  EXPECT_NE(upload.find("custominfo" + S + KT_Methods::XmlSerializeToString(KT_CustomInfo{})), std::string::npos);
  EXPECT_EQ(upload.find("pw\xC3\xA4"), std::string::npos) << "the clear password never travels";
  // Between the start and the reply the form itself holds the hash, not only the upload.
  EXPECT_EQ(KT_MySQLFieldMethods::GetFieldValue(form.fields, "password"), KT_Methods::Hash("pw\xC3\xA4"));

  // A failure is used on purpose: the clear password must come back even when registration did not
  // work.
  transport.Fail(1, "Couldn't connect");
  scripts.Update();
  EXPECT_EQ(answers.back(), "Error: Connection is not available. Try again later.");
  EXPECT_EQ(KT_MySQLFieldMethods::GetFieldValue(form.fields, "password"), "pw\xC3\xA4") << "whatever the answer";
  for (const auto& l : lines) EXPECT_EQ(l.find("pw\xC3\xA4"), std::string::npos) << l;
}

TEST_F(AccountScripts, PasswordResetEscapesTheEmail) {
  scripts.TryToRecoverPassword("a+b@c.d", Keep());
  EXPECT_EQ(transport.Field(0, "email"), "a%2Bb%40c.d");
  EXPECT_NE(transport.sent[0].request.url.find("//requestpasswordreset.php?&requiredForMobile="), std::string::npos);
  transport.Reply(0, "Success");
  scripts.Update();
  EXPECT_EQ(answers, std::vector<std::string>{"Please check your email to reset the password"});
}

TEST_F(AccountScripts, EmptyBaseAddressSendsNothingAndNeverAnswers) {
  // An explicit empty address must not fall back to the fixture's address, which would work.
  scripts.TryToLogin("a", "b", Keep(), std::string());
  KT_Login noBase{transport, [] { return std::string(); }, log};
  noBase.TryToLoginSocial("a", "b", 1, 0, Keep());
  EXPECT_TRUE(transport.sent.empty());
  // One error line for each of the two refused logins; noBase writes to the same log.
  EXPECT_EQ(lines.size(), 2u);
  // A given address that is not empty replaces the fixture's address for this call alone.
  scripts.TryToLogin("a", "b", Keep(), std::string("http://127.0.0.1:9/"));
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].request.url.rfind("http://127.0.0.1:9//checklogin.php?", 0), 0u);
}

TEST_F(AccountScripts, WholeAccountDownloadAndUpload) {
  const std::string F(fieldsSeparator), S(fieldNameValueSeparator);
  // The stored class is Priest and the upload later uses Rogue, so each direction is checked with
  // a value the other could not have left behind.
  KT_CustomInfo stored;
  stored.playerClass = KT_PlayerClass::Priest;
  KT_AccountInfo account;
  scripts.TryToDownloadAccountInfoFromDb(12, account, Keep());
  EXPECT_NE(transport.sent[0].request.url.find("//getaccountinfo.php?&requiredForMobile="), std::string::npos);
  EXPECT_EQ(transport.Field(0, "id"), "12");
  // Two records without a closing separator. The flags of email are both true and those of
  // custominfo both false, which matters for the last check of this test, where email is emptied.
  transport.Reply(0, "email" + S + "a@b.c" + S + "varchar(255)" + S + "true" + S + "true" + F + "custominfo" + S +
                         KT_Methods::XmlSerializeToString(stored) + S + "longtext" + S + "false" + S + "false");
  scripts.Update();
  EXPECT_EQ(answers.back(), "Account Info downloaded successfully for user with id 12");
  EXPECT_EQ(account.customInfo->playerClass, KT_PlayerClass::Priest);

  account.customInfo->playerClass = KT_PlayerClass::Rogue;
  scripts.TryToUploadAccountInfoToDb(12, account, Keep());
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_NE(transport.sent[1].request.url.find("//setaccountinfo.php?&requiredForMobile="), std::string::npos);
  EXPECT_NE(transport.Field(1, "info").find("<playerClass>Rogue</playerClass>"), std::string::npos);
  transport.Reply(1, "success");
  scripts.Update();
  EXPECT_EQ(answers.back(), "Account Info uploaded successfully for user with id 12");

  struct Case { const char* what; bool fail; const char* reply; const char* answer; };
  // These errors begin with a small "error: ", unlike the login answers. The second case also
  // shows that the word is found in a reply that writes it with a capital.
  const Case downloads[] = {
      {"failed", true, "", "error: Couldn't connect"},
      {"error reply", false, "MySQL Error", "error: MySQL Error"},
  };
  for (const Case& c : downloads) {
    scripts.TryToDownloadAccountInfoFromDb(12, account, Keep());
    // The last index is the transfer just started, as the transport keeps the earlier ones in its
    // list.
    if (c.fail) transport.Fail(transport.sent.size() - 1, "Couldn't connect");
    else transport.Reply(transport.sent.size() - 1, c.reply);
    scripts.Update();
    EXPECT_EQ(answers.back(), c.answer) << c.what;
  }
  // answers.back() would still show the previous text, so only the count can prove that nothing
  // was added.
  size_t before = answers.size();
  scripts.TryToUploadAccountInfoToDb(12, account, Keep());
  transport.Reply(transport.sent.size() - 1, "hmm");
  scripts.Update();
  EXPECT_EQ(answers.size(), before) << "any other reply gives no answer";

  // The downloaded record marked email as required, so the upload must stop before a request is
  // made.
  KT_MySQLFieldMethods::SetFieldValue(account, "email", "");
  size_t sent = transport.sent.size();
  scripts.TryToUploadAccountInfoToDb(12, account, Keep());
  EXPECT_EQ(transport.sent.size(), sent) << "a required field left empty sends nothing";
}

TEST_F(AccountScripts, CacheBreakerIsARandomNonNegative31BitNumber) {
  std::regex form(R"(&requiredForMobile=(\d+))");
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::smatch m;
    std::string text = scripts.CacheBreaker();
    ASSERT_TRUE(std::regex_match(text, m, form)) << text;
    // The pattern admits digits only, which rules out a minus sign; this line checks the upper
    // bound. The number is read as a long long, so a value that is too large fails the comparison
    // and does not overflow.
    EXPECT_LT(std::stoll(m[1]), 2147483647LL);
    seen.insert(text);
  }
  // Twenty equal draws from about two thousand million numbers are practically impossible, so a
  // single distinct text would mean the number is fixed.
  EXPECT_GT(seen.size(), 1u);
}

}  // namespace
}  // namespace pool
