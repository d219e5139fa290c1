/*
 * Carries a login, a registration or a password reset from the screen to an account script and
 * acts on the text that comes back. Both kinds of login meet in `LoginAttempted`, which hands only
 * a positive user id on to `checkOnlineStatus`. A successful registration continues into `OnLogin`
 * with the values still held in `accountInfo`, so `Register` has to download the form first. The
 * callbacks capture `this`, so the object must outlive its pending script requests.
 */
#include "server/net_login.h"

#include "core/log.h"
#include "server/account_scripts.h"
#include "server/account_store.h"
#include "server/account_text.h"
#include "server/global_info.h"
#include "server/net_base.h"

namespace pool {

NetLogin::NetLogin(Net& net, KT_Login& scripts, GlobalInfo& info, AccountStore& prefs, Log& log, Hooks hooks)
    : net_(net), scripts_(scripts), info_(info), prefs_(prefs), log_(log), hooks_(std::move(hooks)) {}

void NetLogin::Loading(bool on) const {
  if (hooks_.dialogs.showLoading) hooks_.dialogs.showLoading(on);
}

// Registers the password with the log before the script request starts, so that lines written from
// then on do not show it.
void NetLogin::OnLogin(const std::string& username, const std::string& password) {
  net_.usernameLogin = username;
  net_.passwordLogin = password;
  log_.Protect(password);
  scripts_.TryToLogin(username, password, [this](const std::string& reply) { LoginAttempted(reply); });
  Loading(true);
}

// Sends no password. The kind of account comes from `info_.myProfile.type`, which must be set
// before the call and still hold when the reply arrives, because `LoginAttempted` reads it again.
void NetLogin::OnLoginSocial(const std::string& username, const std::string& nickname, int32_t country) {
  net_.usernameLogin = username;
  net_.nicknameLogin = nickname;
  net_.countryLogin = country;
  scripts_.TryToLoginSocial(username, nickname, country, info_.myProfile.type,
                            [this](const std::string& reply) { LoginAttempted(reply); });
  Loading(true);
}

// An error reply is shown by `IsAnError` itself; text that is no positive number gets the general
// message. Both release the login controls so that the player can try again. Success leaves them
// as they are.
void NetLogin::LoginAttempted(const std::string& callbackMessage) {
  if (KT_ErrorHandling::IsAnError(callbackMessage, hooks_.dialogs)) {
    if (hooks_.releaseLoginControls) hooks_.releaseLoginControls();
    return;
  }
  int32_t id = 0;
  // Only a positive number is an account: the social script's "-1", "-2" or 0
  // would otherwise log in as a user that does not exist.
  if (!account_text::ParseInt32(callbackMessage, id) || id <= 0) {
    log_.Warning("Login: the account script answered " + callbackMessage + ", which is no user id");
    if (hooks_.dialogs.popupMessage) hooks_.dialogs.popupMessage("Connection is not available. Try again later.");
    if (hooks_.releaseLoginControls) hooks_.releaseLoginControls();
    return;
  }
  const auto type = static_cast<Profile::ProfileType>(info_.myProfile.type);
  if (type == Profile::ProfileType::Internal && hooks_.sendEmailLoginEvent) hooks_.sendEmailLoginEvent();
  // The guest name can only be made now, from the id in the reply: 57 gives "Guest57". It is
  // stored before the completion hook runs, so the hook already finds it.
  if (type == Profile::ProfileType::Guest) {
    if (hooks_.sendGuestLoginEvent) hooks_.sendGuestLoginEvent();
    net_.usernameLogin = "Guest" + std::to_string(id);
    prefs_.SetString("guestID", net_.usernameLogin);
  }
  if (hooks_.checkOnlineStatus) hooks_.checkOnlineStatus(id);
}

void NetLogin::Register() {
  scripts_.TryToDownloadRegistrationForm(accountInfo,
                                         [this](const std::string& reply) { RegistrationFormDownloaded(reply); });
}

// Called for the dialog that `IsAnError` shows; nothing else depends on the result here.
void NetLogin::RegistrationFormDownloaded(const std::string& reply) {
  KT_ErrorHandling::IsAnError(reply, hooks_.dialogs);
}

// The email serves as the user name too. The values go into the downloaded form by field name and
// are checked there; a failed check shows its message and sends nothing.
void NetLogin::OnRegisterBtn(const std::string& email, const std::string& pass, const std::string& nickName,
                             const std::string& country) {
  log_.Protect(pass);
  KT_MySQLFieldMethods::SetFieldValue(accountInfo, "type", "0");
  KT_MySQLFieldMethods::SetFieldValue(accountInfo, "username", email);
  KT_MySQLFieldMethods::SetFieldValue(accountInfo, "email", email);
  KT_MySQLFieldMethods::SetFieldValue(accountInfo, "password", pass);
  KT_MySQLFieldMethods::SetFieldValue(accountInfo, "NickName", nickName);
  KT_MySQLFieldMethods::SetFieldValue(accountInfo, "Country", country);
  std::string message;
  if (!KT_Login::CheckFields(accountInfo, message)) {
    if (hooks_.dialogs.popupMessage) hooks_.dialogs.popupMessage(message);
    return;
  }
  net_.guiMessage = "Attempting to Register..";
  scripts_.TryToRegister(accountInfo, [this](const std::string& reply) { RegistrationAttempted(reply); });
  Loading(true);
}

// Logs in with the values read back from the form, which must therefore still hold the password as
// it was typed.
void NetLogin::RegistrationAttempted(const std::string& reply) {
  if (KT_ErrorHandling::IsAnError(reply, hooks_.dialogs)) return;
  OnLogin(KT_MySQLFieldMethods::GetFieldValue(accountInfo.fields, "email"),
          KT_MySQLFieldMethods::GetFieldValue(accountInfo.fields, "password"));
}

void NetLogin::PasswordRecovery(const std::string& email) {
  net_.emailPasswordRecovery = email;
  scripts_.TryToRecoverPassword(email, [this](const std::string& reply) { PasswordRecoveryAttempted(reply); });
  Loading(true);
}

// A reply that is no error is itself the message for the player.
void NetLogin::PasswordRecoveryAttempted(const std::string& reply) {
  if (KT_ErrorHandling::IsAnError(reply, hooks_.dialogs)) return;
  if (hooks_.dialogs.popupMessage) hooks_.dialogs.popupMessage(reply);
}

}  // namespace pool
