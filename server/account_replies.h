#pragma once
// How the account scripts' plain-text replies become answers: one text, a
// result or an error that begins with "Error: ", and the one error test every
// caller runs on it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/account_form.h"

namespace pool {

class Log;

/// What the account code shows the player: the app-wide OK dialog and the
/// loading hook. Either may be empty.
struct AccountDialogs {
  std::function<void(bool)> showLoading;
  std::function<void(const std::string&)> popupMessage;
};

struct KT_ErrorHandling {
  /// "Error: " and the MySQL or PHP message of an error reply, or "Error: Unspecified error".
  static std::string HandleError(std::string_view reply);
  static std::string HandleMySQLError(std::string_view reply);
  static std::string HandlePHPError(std::string_view reply);
  /// Hides the loading hook; when the answer holds "error" in any letter case,
  /// shows it (less a leading "Error: ") in the OK dialog and answers true.
  static bool IsAnError(std::string_view answer, const AccountDialogs& dialogs);
};

/// Reply mapping per script: (transfer failed?, engine error text, reply) -> answer.
struct KT_LoginReplies {
  /// The answer for a failed transfer of the two logins and the registration.
  static constexpr std::string_view kConnectionError = "Error: Connection is not available. Try again later.";

  static std::string LoginAnswer(bool failed, std::string_view reply);
  /// As the login, with no meaning of its own for "-1" and "-2".
  static std::string SocialLoginAnswer(bool failed, std::string_view reply);
  /// Reads the form into `form` on success; empty (no answer) when the reply is no form.
  static std::optional<std::string> RegistrationFormAnswer(bool failed, std::string_view errorText,
                                                           std::string_view reply, KT_AccountInfo& form, Log& log);
  static std::string RegisterAnswer(bool failed, std::string_view reply);
  static std::string PasswordResetAnswer(bool failed, std::string_view errorText, std::string_view reply);

  /// The e-mail as the reset script takes it: UTF-8, every byte but letters,
  /// digits and "-_.~" as %XX ("@" as "%40"). The form encoding applies on top.
  static std::string EscapeEmail(std::string_view email);

  /// The registration checks: the fields "email", "password", "NickName" and
  /// "Country" must exist (in that order, each with its "Error: " message), then
  /// every field passes the field checks.
  static bool CheckFields(const KT_AccountInfo& regInfo, std::string& errorMessage);

  /// True for a login answer that is a user id: a whole decimal number in
  /// 32-bit range (sign and surrounding white space allowed).
  static bool IsUserId(std::string_view answer);
};

}  // namespace pool
