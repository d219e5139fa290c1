/*
 * Turns the plain-text reply of each account script into one answer text. Each mapping first
 * handles a failed transfer, then sends a reply that mentions an error to the error handler, and
 * only then looks for its own success or result. The error handler picks a MySQL or PHP message by
 * searching the reply for words. The resulting answer can then go through the common error test,
 * which closes the loading hook and shows the dialog.
 */
#include "server/account_replies.h"

#include "core/log.h"
#include "server/account_text.h"

namespace pool {

using account_text::ContainsLower;
using account_text::PieceAt;
using account_text::ToLower;

// ---------------------------------------------------------------------------
// Error replies
// ---------------------------------------------------------------------------

std::string KT_ErrorHandling::HandleError(std::string_view reply) {
  // MySQL is tested first, so a reply that mentions both words gets the database message.
  if (ContainsLower(reply, "mysql")) return "Error: " + HandleMySQLError(reply);
  if (ContainsLower(reply, "php")) return "Error: " + HandlePHPError(reply);
  return "Error: Unspecified error";
}

std::string KT_ErrorHandling::HandlePHPError(std::string_view reply) {
  if (ContainsLower(reply, "could not send"))
    return "Could not email you a reset link - make sure this is a valid email or try again later.";
  return "PHP Error!";
}

std::string KT_ErrorHandling::HandleMySQLError(std::string_view reply) {
  const std::string lower = ToLower(reply);
  // With 1062 in the reply, the key name is cut out in two steps: "Duplicate entry 'x' for key
  // 'email') 1062" is cut before "')", then after "for key '", which leaves "email" and gives
  // "Email" in the message.
  if (reply.find("1062") != std::string_view::npos) {
    // Duplicate entry 'x' for key 'email') -> the key name.
    std::optional<std::string> entry = PieceAt(lower, "')", 0);
    std::optional<std::string> key = entry ? PieceAt(*entry, "for key '", 1) : std::nullopt;
    if (!key) return "Duplicate entry!";
    return "There is an existing account with that " + KT_Methods::UppercaseFirst(*key);
  }
  if (lower.find("could not find the specified email") != std::string::npos)
    return "Could not find an account with that email";
  // The code is what stands between "error " and " (": "mysql error 2002 (HY000): no socket" gives
  // "2002". A text without "error ", such as "mysql went away", gets the general message.
  std::optional<std::string> head = PieceAt(lower, " (", 0);
  std::optional<std::string> code = head ? PieceAt(*head, "error ", 1) : std::nullopt;
  if (!code) return "Database error!";
  return "Database error (MySQL Error " + *code + ")";
}

bool KT_ErrorHandling::IsAnError(std::string_view answer, const AccountDialogs& dialogs) {
  // Runs before the test, so the loading hook is closed for good answers too. Calling an empty
  // std::function throws, hence the check.
  if (dialogs.showLoading) dialogs.showLoading(false);
  if (!ContainsLower(answer, "error")) return false;
  std::string_view shown = answer;
  // The prefix is 7 characters long. substr shortens itself for a shorter answer, so "17" is
  // compared whole and does not throw.
  if (ToLower(shown.substr(0, 7)) == "error: ") shown.remove_prefix(7);
  if (dialogs.popupMessage) dialogs.popupMessage(std::string(shown));
  return true;
}

// ---------------------------------------------------------------------------
// Script replies
// ---------------------------------------------------------------------------

bool KT_LoginReplies::IsUserId(std::string_view answer) {
  int id = 0;
  // Only whether the parse succeeds matters; the number itself is dropped.
  return account_text::ParseInt32(answer, id);
}

std::string KT_LoginReplies::LoginAnswer(bool failed, std::string_view reply) {
  if (failed) return std::string(kConnectionError);
  if (ContainsLower(reply, "error")) return KT_ErrorHandling::HandleError(reply);
  // Must come before the user id test: "-1" and "-2" are valid 32-bit numbers and would otherwise
  // be returned as ids.
  if (reply == "-1") return "Error: Account is Inactive - Please check your emails.";
  if (reply == "-2") return "Error: Invalid Email / Password";
  // Returned exactly as received, so " 17\n" keeps its white space and the caller has to allow for
  // it.
  if (IsUserId(reply)) return std::string(reply);
  return std::string(kConnectionError);
}

std::string KT_LoginReplies::SocialLoginAnswer(bool failed, std::string_view reply) {
  if (failed) return std::string(kConnectionError);
  if (ContainsLower(reply, "error")) return KT_ErrorHandling::HandleError(reply);
  if (IsUserId(reply)) return std::string(reply);
  return std::string(kConnectionError);
}

std::optional<std::string> KT_LoginReplies::RegistrationFormAnswer(bool failed, std::string_view errorText,
                                                                   std::string_view reply, KT_AccountInfo& form,
                                                                   Log& log) {
  if (failed) return std::string(errorText);
  // A warning counts as a failure here, unlike in the other mappings: "PHP Warning: x" becomes
  // "Error: PHP Error!" and is never parsed as a form.
  if (ContainsLower(reply, "error") || ContainsLower(reply, "warning")) return KT_ErrorHandling::HandleError(reply);
  std::optional<KT_AccountInfo> read = KT_Methods::ToAccountInfo(reply, log);
  if (!read) {
    log.Warning("Kestrova: The registration form reply is not a form; no answer.");
    return std::nullopt;
  }
  // Only the fields are replaced, and only after a full read, so the form's custom-info record
  // stays and a failed read leaves the form unchanged.
  form.fields = std::move(read->fields);
  return "Registration Form downloaded Successfully!";
}

std::string KT_LoginReplies::RegisterAnswer(bool failed, std::string_view reply) {
  if (failed) return std::string(kConnectionError);
  // Tested before "success", so a reply that holds both words counts as a failure.
  if (ContainsLower(reply, "error")) return KT_ErrorHandling::HandleError(reply);
  if (ContainsLower(reply, "success")) return "New account registered successfully!";
  return "Error: Could not register new account";
}

std::string KT_LoginReplies::PasswordResetAnswer(bool failed, std::string_view errorText, std::string_view reply) {
  if (failed) return std::string(errorText);
  if (ContainsLower(reply, "error")) return KT_ErrorHandling::HandleError(reply);
  if (ContainsLower(reply, "success")) return "Please check your email to reset the password";
  return "Error: Could not email password reset link";
}

std::string KT_LoginReplies::EscapeEmail(std::string_view email) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: from 0x80 up, a signed char would make c >> 4 negative and index
  // outside kHex.
  for (unsigned char c : email) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

bool KT_LoginReplies::CheckFields(const KT_AccountInfo& regInfo, std::string& errorMessage) {
  // Clears what an earlier check left, so success ends with an empty message.
  errorMessage = "";
  struct Needed { const char* field; const char* message; };
  static constexpr Needed kNeeded[] = {
      {"email", "Error: Please input your email address."},
      {"password", "Error: Please input your password."},
      {"NickName", "Error: Please input your Nickname."},
      {"Country", "Error: Please choose your Country."},
  };
  for (const Needed& n : kNeeded) {
    // Tests only that the field exists; an empty value passes here and is caught by the field
    // checks at the end.
    if (!KT_MySQLFieldMethods::GetFieldValue(regInfo, n.field)) {
      errorMessage = n.message;
      return false;
    }
  }
  return KT_MySQLFieldHelper::CheckMySQLFields(regInfo.fields, errorMessage);
}

}  // namespace pool
