#pragma once
// The login glue of the request hub: every login road ends here in one of the
// two login scripts, and the answer either goes to the player as an error or,
// as a user id, on to the login completion. Registration and the password-reset
// mail run through here too.

#include <cstdint>
#include <functional>
#include <string>

#include "server/account_form.h"
#include "server/account_replies.h"

namespace pool {

class AccountStore;
class GlobalInfo;
class KT_Login;
class Log;
class Net;

class NetLogin {
 public:
  struct Hooks {
    /// The OK dialog and the loading hook.
    AccountDialogs dialogs;
    /// The lobby's login button interactable again and its grey-out hidden.
    std::function<void()> releaseLoginControls;
    /// Attribution login events.
    std::function<void()> sendEmailLoginEvent;
    std::function<void()> sendGuestLoginEvent;
    /// The login completion: Login.user_id := id, then Login.CheckOnlineStatus.
    std::function<void(int32_t userId)> checkOnlineStatus;
  };

  NetLogin(Net& net, KT_Login& scripts, GlobalInfo& info, AccountStore& prefs, Log& log, Hooks hooks);

  /// The registration form downloaded by Register, filled by OnRegisterBtn.
  KT_AccountInfo accountInfo;

  void OnLogin(const std::string& username, const std::string& password);
  void OnLoginSocial(const std::string& username, const std::string& nickname, int32_t country);
  void LoginAttempted(const std::string& callbackMessage);

  void Register();
  void RegistrationFormDownloaded(const std::string& reply);
  void OnRegisterBtn(const std::string& email, const std::string& pass, const std::string& nickName,
                     const std::string& country);
  void RegistrationAttempted(const std::string& reply);

  void PasswordRecovery(const std::string& email);
  void PasswordRecoveryAttempted(const std::string& reply);

 private:
  void Loading(bool on) const;

  Net& net_;
  KT_Login& scripts_;
  GlobalInfo& info_;
  AccountStore& prefs_;
  Log& log_;
  Hooks hooks_;
};

}  // namespace pool
