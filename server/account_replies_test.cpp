/*
 * Runs the reply mappings, the error test, the e-mail escaping and the registration checks over
 * tables of inputs and expected texts. No transfer takes place: the failure flag, the engine's
 * error text and the reply are passed in directly. The dialogs are replaced by lambdas that record
 * their calls, and form replies are built from the same separators that the parser uses.
 */
#include "server/account_replies.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

// Copied into strings so that form texts can be joined with + below.
const std::string F(fieldsSeparator);
const std::string S(fieldNameValueSeparator);
// Spelled out rather than taken from kConnectionError, so a change to the player's text shows up
// as a failing test.
constexpr const char* kNoConnection = "Error: Connection is not available. Try again later.";

// One table row for the mappings; "what" is printed when the row fails.
struct Row { const char* what; bool failed; const char* reply; const char* answer; };

TEST(AccountReplies, Login) {
  // 4294967296 is 2 to the power 32, too large for a 32-bit id, so it counts as no answer at all.
  // "some ERROR" names neither MySQL nor PHP and gets the unspecified text. "-3" has no special
  // meaning and passes as a number.
  const Row rows[] = {
      {"user id", false, "17", "17"},
      {"id with spaces stays as sent", false, " 17\n", " 17\n"},
      {"inactive", false, "-1", "Error: Account is Inactive - Please check your emails."},
      {"wrong password", false, "-2", "Error: Invalid Email / Password"},
      {"other negative number", false, "-3", "-3"},
      {"not a number", false, "ok", kNoConnection},
      {"beyond 32 bits", false, "4294967296", kNoConnection},
      {"empty", false, "", kNoConnection},
      {"transfer failed", true, "17", kNoConnection},
      {"php error", false, "PHP error: mail()", "Error: PHP Error!"},
      {"unspecified", false, "some ERROR", "Error: Unspecified error"},
  };
  for (const Row& r : rows) EXPECT_EQ(KT_LoginReplies::LoginAnswer(r.failed, r.reply), r.answer) << r.what;
}

TEST(AccountReplies, SocialLoginPassesNegativeNumbersAsNumbers) {
  // "-1" and "-2" come back unchanged here, while the plain login turns them into error texts.
  const Row rows[] = {
      {"user id", false, "57", "57"},
      {"-1 is a number here", false, "-1", "-1"},
      {"-2 is a number here", false, "-2", "-2"},
      {"not a number", false, "Guest", kNoConnection},
      {"transfer failed", true, "", kNoConnection},
      {"mysql error", false, "MySQL error 1045 (28000): denied", "Error: Database error (MySQL Error 1045)"},
  };
  for (const Row& r : rows) EXPECT_EQ(KT_LoginReplies::SocialLoginAnswer(r.failed, r.reply), r.answer) << r.what;
}

TEST(AccountReplies, RegisterAndPasswordReset) {
  const Row reg[] = {
      {"success", false, "Success!", "New account registered successfully!"},
      {"other", false, "done", "Error: Could not register new account"},
      {"failed", true, "", kNoConnection},
      {"duplicate key", false, "MySQL Error 1062: Duplicate entry 'a@b.c' for key 'username')",
       "Error: There is an existing account with that Username"},
  };
  for (const Row& r : reg) EXPECT_EQ(KT_LoginReplies::RegisterAnswer(r.failed, r.reply), r.answer) << r.what;

  // The failed row expects the error text passed in by the loop below, not the fixed connection
  // message.
  const Row reset[] = {
      {"success", false, "success", "Please check your email to reset the password"},
      {"other", false, "hmm", "Error: Could not email password reset link"},
      {"failed gives the engine's text", true, "", "Couldn't connect to server"},
      {"mail not sent", false, "PHP error: could not send", 
       "Error: Could not email you a reset link - make sure this is a valid email or try again later."},
      {"unknown email", false, "MySQL error: could not find the specified email",
       "Error: Could not find an account with that email"},
  };
  for (const Row& r : reset)
    EXPECT_EQ(KT_LoginReplies::PasswordResetAnswer(r.failed, "Couldn't connect to server", r.reply), r.answer)
        << r.what;
}

TEST(AccountReplies, MySqlErrors) {
  struct Case { const char* reply; const char* message; };
  // These call the MySQL step directly, so the messages carry no "Error: " and the replies need
  // not contain "mysql". The second row has 1062 but no key name to cut out.
  const Case cases[] = {
      {"Duplicate entry 'x' for key 'email') 1062", "There is an existing account with that Email"},
      {"1062 duplicate without a key", "Duplicate entry!"},
      {"mysql error 2002 (HY000): no socket", "Database error (MySQL Error 2002)"},
      {"mysql went away", "Database error!"},
      {"mysql Could not find the specified email", "Could not find an account with that email"},
  };
  for (const Case& c : cases) EXPECT_EQ(KT_ErrorHandling::HandleMySQLError(c.reply), c.message) << c.reply;
}

TEST(AccountReplies, ErrorTestShowsTheTextWithoutItsPrefix) {
  struct Case { const char* answer; bool error; const char* shown; };
  // The prefix is removed in any letter case, but only from the start: "Couldn't resolve host:
  // error 6" is an error and is shown whole.
  const Case cases[] = {
      {"Error: Invalid Email / Password", true, "Invalid Email / Password"},
      {"ERROR: shouting", true, "shouting"},
      {"New account registered successfully!", false, nullptr},
      {"Couldn't resolve host: error 6", true, "Couldn't resolve host: error 6"},
      {"17", false, nullptr},
  };
  for (const Case& c : cases) {
    // Fresh lists for each case, filled by the two lambdas through references.
    std::vector<std::string> shown;
    std::vector<bool> loading;
    AccountDialogs dialogs{[&](bool on) { loading.push_back(on); },
                           [&](const std::string& text) { shown.push_back(text); }};
    EXPECT_EQ(KT_ErrorHandling::IsAnError(c.answer, dialogs), c.error) << c.answer;
    // Exactly one call, with false, for good answers as well as errors.
    EXPECT_EQ(loading, std::vector<bool>{false}) << c.answer;
    if (c.shown) EXPECT_EQ(shown, std::vector<std::string>{c.shown}) << c.answer;
    else EXPECT_TRUE(shown.empty()) << c.answer;
  }
  EXPECT_TRUE(KT_ErrorHandling::IsAnError("Error: x", AccountDialogs{})) << "works with no dialogs wired";
}

TEST(AccountReplies, RegistrationFormIsReadIntoTheGivenForm) {
  Log log;
  // Drops the log lines; this test looks only at answers and the form.
  log.SetSink([](LogLevel, const std::string&) {});
  KT_AccountInfo form;
  // A class set by hand, so that replacing the whole form instead of its fields would be noticed
  // below.
  form.customInfo->playerClass = KT_PlayerClass::Rogue;
  // One field in five parts: the name, an empty value, the type and two flags, closed by the field
  // separator.
  std::string text = "email" + S + "" + S + "varchar(255)" + S + "true" + S + "true" + F;
  EXPECT_EQ(KT_LoginReplies::RegistrationFormAnswer(false, "", text, form, log), "Registration Form downloaded Successfully!");
  ASSERT_EQ(form.fields.size(), 1u);
  EXPECT_EQ(form.customInfo->playerClass, KT_PlayerClass::Rogue) << "the custom-info record stays";

  EXPECT_EQ(KT_LoginReplies::RegistrationFormAnswer(false, "", "PHP Warning: x", form, log), "Error: PHP Error!");
  // The text is a valid form, yet the failed transfer is tested first and its error text is
  // returned.
  EXPECT_EQ(KT_LoginReplies::RegistrationFormAnswer(true, "HTTP 500", text, form, log), "HTTP 500");
  // Two parts instead of five cannot be read as a field, so there is no answer.
  EXPECT_EQ(KT_LoginReplies::RegistrationFormAnswer(false, "", "email" + S + "x", form, log), std::nullopt);
  EXPECT_EQ(form.fields.size(), 1u) << "an unreadable form leaves the form as it was";
}

TEST(AccountReplies, EmailEscaping) {
  EXPECT_EQ(KT_LoginReplies::EscapeEmail("a.b-c_d@example.com"), "a.b-c_d%40example.com");
  // Escaping works on bytes, not characters: the two UTF-8 bytes C3 A9 of one letter become
  // "%C3%A9", and "+" becomes "%2B".
  EXPECT_EQ(KT_LoginReplies::EscapeEmail("j+\xC3\xA9@x"), "j%2B%C3%A9%40x");
}

KT_AccountInfo Form(std::initializer_list<const char*> names) {
  KT_AccountInfo info;
  // Every field gets the non-empty value "v", so a failure in the table below comes from a missing
  // name.
  for (const char* n : names) info.fields.emplace_back(n, "v", KT_MySQLFieldType::Varchar, false, true, "");
  return info;
}

TEST(RegistrationChecks, FieldsMustExistInOrder) {
  struct Case { const char* what; KT_AccountInfo form; bool ok; const char* message; };
  // The checks' own order decides the message, not the order of the form: with "Country" first and
  // "NickName" missing, the nickname is still the one reported. Names match in any letter case.
  const Case cases[] = {
      {"form never downloaded", KT_AccountInfo{}, false, "Error: Please input your email address."},
      {"no password", Form({"email", "NickName", "Country"}), false, "Error: Please input your password."},
      {"no nickname", Form({"Country", "password", "email"}), false, "Error: Please input your Nickname."},
      {"no country", Form({"email", "password", "NickName"}), false, "Error: Please choose your Country."},
      {"all there, any case", Form({"EMAIL", "Password", "nickname", "country"}), true, ""},
  };
  for (const Case& c : cases) {
    // Starts with old text to show that a passing form clears it.
    std::string message = "stale";
    EXPECT_EQ(KT_LoginReplies::CheckFields(c.form, message), c.ok) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
  KT_AccountInfo emptyNick = Form({"email", "password", "NickName", "Country"});
  // Index 2 is "NickName": the field exists, so the presence checks pass and the field checks must
  // refuse the empty value.
  emptyNick.fields[2].stringValue = "";
  std::string message;
  EXPECT_FALSE(KT_LoginReplies::CheckFields(emptyNick, message));
  // This text comes from the field checks: it has no "Error: " in front and uses the field's own
  // spelling, unlike the "Nickname" of the presence check.
  EXPECT_EQ(message, "Please input your NickName.");
}

}  // namespace
}  // namespace pool
