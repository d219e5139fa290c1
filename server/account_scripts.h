#pragma once
// The account scripts on the game server's web root: login, social and guest
// login, the registration form, registration and the password-reset mail. Each
// transfer sends one form (or a GET), reads a plain-text reply and answers its
// caller exactly once with one text: a result, or an error that begins with
// "Error: ". Passwords leave only as their hash, and no answer carries either.
//
// Reply mapping is in account_replies.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http.h"
#include "server/account_form.h"
#include "server/account_replies.h"

namespace pool {

class Log;

/// One transfer routine per script; the starters of the account package start them.
class KT_Login : public KT_LoginReplies {
 public:
  static constexpr std::string_view loginPhp = "/checklogin.php?";
  static constexpr std::string_view loginSocialPhp = "/checkloginsc.php?";
  static constexpr std::string_view getRegFormPhP = "/getregistrationform.php?";
  static constexpr std::string_view registerPhp = "/register.php?";
  static constexpr std::string_view passResetPhp = "/requestpasswordreset.php?";

  /// Seconds a script may take before its transfer counts as failed. Without a
  /// limit a script that never answers would leave the login greyed out for ever.
  static constexpr double kDefaultTimeoutSeconds = 20.0;

  using Answer = std::function<void(const std::string&)>;

  // ---- Transfers ------------------------------------------------------------

  /// `baseUrl` gives the hub's web root (Net.url) for a starter given no base address.
  /// `guestSecretPath` is the file in the game's data folder that keeps the
  /// guest account's device secret (guest_secret.h); empty: it is not kept, and
  /// a guest account cannot log in again once the game has closed.
  KT_Login(net::HttpTransport& transport, std::function<std::string()> baseUrl, Log& log,
           double timeoutSeconds = kDefaultTimeoutSeconds, std::string guestSecretPath = {});
  ~KT_Login();
  KT_Login(const KT_Login&) = delete;
  KT_Login& operator=(const KT_Login&) = delete;

  void TryToLogin(const std::string& username, const std::string& password, Answer answer,
                  std::optional<std::string> phpScriptsLocation = std::nullopt);
  /// `type` is the login kind (Profile.type) sent as the form's "type". A guest
  /// login of a known guest name carries the device secret kept for it; the
  /// first guest login keeps the secret the server gives the new account.
  void TryToLoginSocial(const std::string& username, const std::string& nickname, int32_t country, int32_t type,
                        Answer answer, std::optional<std::string> phpScriptsLocation = std::nullopt);
  /// Fills `form` in place when the reply arrives; `form` must outlive the transfer.
  void TryToDownloadRegistrationForm(KT_AccountInfo& form, Answer answer,
                                     std::optional<std::string> phpScriptsLocation = std::nullopt);
  /// Sends `form`, whose "password" holds the hash while the transfer runs and
  /// the clear password again once the reply is in; `form` must outlive the transfer.
  void TryToRegister(KT_AccountInfo& form, Answer answer,
                     std::optional<std::string> phpScriptsLocation = std::nullopt);
  void TryToRecoverPassword(const std::string& email, Answer answer,
                            std::optional<std::string> phpScriptsLocation = std::nullopt);

  /// Downloads the whole account record of user `id` into `account` (its fields
  /// and its custom-info record); `account` must outlive the transfer.
  void TryToDownloadAccountInfoFromDb(int32_t id, KT_AccountInfo& account, Answer answer,
                                      std::optional<std::string> phpScriptsLocation = std::nullopt);
  /// Uploads the whole account record of user `id`; nothing is sent when the
  /// custom-info record cannot be written or a required field is empty.
  void TryToUploadAccountInfoToDb(int32_t id, KT_AccountInfo& account, Answer answer,
                                  std::optional<std::string> phpScriptsLocation = std::nullopt);

  /// Once a frame: every finished transfer answers.
  void Update();
  /// Transfers started and not yet answered (the runners still alive).
  size_t Running() const { return running_.size(); }

  /// The cache breaker of a request address: "&requiredForMobile=" and a random 0 <= r < 2^31 - 1.
  std::string CacheBreaker();

 private:
  struct Transfer;
  std::optional<std::string> Base(const std::optional<std::string>& given);
  void Start(std::unique_ptr<Transfer> transfer, net::HttpRequest request);
  /// Keeps the device secret a new guest account's reply sets, under its name.
  void KeepGuestSecret(const net::HttpTransfer& www, const std::string& answer);

  net::HttpTransport& transport_;
  std::function<std::string()> baseUrl_;
  Log& log_;
  double timeoutSeconds_;
  std::string guestSecretPath_;
  std::mt19937 random_;
  std::vector<std::unique_ptr<Transfer>> running_;
};

}  // namespace pool
