#pragma once
// The outside sign-in services as ports: Facebook, Google Play Games and Sign
// in with Apple. Only the calls the login roads make are here. Each has a local
// stand-in that behaves as the service does for one configured player: its
// callbacks arrive later, from Update, never inside the call that asked.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pool {

// ---------------------------------------------------------------------------
// Facebook
// ---------------------------------------------------------------------------

struct FacebookLoginResult {
  std::string error;  ///< empty on success
  bool cancelled = false;
};

/// A Graph GET result: its text fields, or the profile picture.
struct FacebookGraphResult {
  std::string error;  ///< empty on success
  std::map<std::string, std::string> fields;  ///< text values of the result by key
  std::vector<uint8_t> picture;               ///< PNG bytes for a picture path
  /// The text under `key`; empty when absent.
  std::optional<std::string> Text(const std::string& key) const {
    auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    return it->second;
  }
};

class FacebookPort {
 public:
  virtual ~FacebookPort() = default;
  virtual bool IsLoggedIn() const = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const FacebookLoginResult&)> callback) = 0;
  /// A Graph GET of `path` ("/me?fields=id,first_name", "/me/picture?...").
  virtual void API(const std::string& path, std::function<void(const FacebookGraphResult&)> callback) = 0;
  virtual void LogOut() = 0;
};

// ---------------------------------------------------------------------------
// Google Play Games
// ---------------------------------------------------------------------------

class PlayGamesPort {
 public:
  virtual ~PlayGamesPort() = default;
  virtual void SetDebugLog(bool on) = 0;
  /// Interactive sign-in, or a silent one that never shows anything.
  virtual void Authenticate(bool silent, std::function<void(bool success)> callback) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string UserId() const = 0;
  virtual std::string UserName() const = 0;
  virtual std::string UserImageUrl() const = 0;
  virtual void SignOut() = 0;
  /// An achievement's progress, 100 unlocking it; the outcome is not reported back.
  virtual void ReportProgress(const std::string& /*achievementId*/, double /*progress*/) {}
};

// ---------------------------------------------------------------------------
// Sign in with Apple
// ---------------------------------------------------------------------------

struct AppleCredential {
  bool isAppleIdCredential = true;         ///< false for a password credential
  std::string user;                        ///< the Apple user identifier
  std::optional<std::string> identityToken;  ///< the JSON web token, UTF-8
};

/// Credential states as the service numbers them.
enum class AppleCredentialState : int32_t { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };

class AppleSignInPort {
 public:
  virtual ~AppleSignInPort() = default;
  /// Sign-in asking for the full name and the e-mail, no nonce and no state.
  /// Failure gives no credential and the authorisation error code.
  virtual void LoginWithAppleId(std::function<void(std::optional<AppleCredential>, int32_t errorCode)> callback) = 0;
  virtual void GetCredentialState(const std::string& user,
                                  std::function<void(std::optional<AppleCredentialState>, std::string error)> callback) = 0;
};

// ---------------------------------------------------------------------------
// Local stand-ins
// ---------------------------------------------------------------------------

/// Callbacks queued for the next Update, as a service delivers them.
class LaterQueue {
 public:
  void Post(std::function<void()> f) { queue_.push_back(std::move(f)); }
  /// Runs what was posted before this call; what those post waits for the next.
  void Update() {
    std::deque<std::function<void()>> now;
    now.swap(queue_);
    for (auto& f : now) f();
  }
  bool empty() const { return queue_.empty(); }

 private:
  std::deque<std::function<void()>> queue_;
};

/// A Facebook for one configured player. With no player set, a login is cancelled.
class LocalFacebook final : public FacebookPort {
 public:
  struct Player {
    std::string id;
    std::string first_name;
    std::vector<uint8_t> picture;
  };
  std::optional<Player> player;   ///< who signs in
  bool offline = false;           ///< every call fails as with no connection

  bool IsLoggedIn() const override { return loggedIn_; }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const FacebookLoginResult&)> callback) override;
  void API(const std::string& path, std::function<void(const FacebookGraphResult&)> callback) override;
  void LogOut() override { loggedIn_ = false; }
  void Update() { later_.Update(); }
  /// The login kept from an earlier run, as the service's client keeps its
  /// token across launches; only a configured player can be logged in.
  void RestoreSession(bool loggedIn) { loggedIn_ = loggedIn && player.has_value(); }
  /// The permissions the last login asked for.
  const std::vector<std::string>& askedPermissions() const { return asked_; }

 private:
  bool loggedIn_ = false;
  std::vector<std::string> asked_;
  LaterQueue later_;
};

/// A Play Games client for one configured player. A silent sign-in succeeds
/// only once the player has signed in interactively.
class LocalPlayGames final : public PlayGamesPort {
 public:
  struct Player {
    std::string id;
    std::string name;
    std::string imageUrl;
  };
  std::optional<Player> player;  ///< who signs in; none makes every sign-in fail

  void SetDebugLog(bool on) override { debugLog_ = on; }
  void Authenticate(bool silent, std::function<void(bool)> callback) override;
  bool IsAuthenticated() const override { return authenticated_; }
  std::string UserId() const override { return authenticated_ ? player->id : ""; }
  std::string UserName() const override { return authenticated_ ? player->name : ""; }
  std::string UserImageUrl() const override { return authenticated_ ? player->imageUrl : ""; }
  void SignOut() override { authenticated_ = false; }
  /// Kept while signed in, as the service would; dropped otherwise.
  void ReportProgress(const std::string& achievementId, double progress) override {
    if (authenticated_) reported.push_back({achievementId, progress});
  }
  std::vector<std::pair<std::string, double>> reported;
  void Update() { later_.Update(); }
  bool debugLog() const { return debugLog_; }
  /// The player has signed in interactively on this device (a silent sign-in may succeed).
  bool everSignedIn() const { return everSignedIn_; }
  /// An interactive sign-in of an earlier run, as the client keeps it.
  void RestoreSession(bool everSignedIn) { everSignedIn_ = everSignedIn && player.has_value(); }

 private:
  bool debugLog_ = false;
  bool authenticated_ = false;
  bool everSignedIn_ = false;
  LaterQueue later_;
};

/// A Sign in with Apple for one configured player. It holds its own signing
/// key and issues identity tokens the way the service does (RS256, issuer
/// "https://appleid.apple.com", the app as audience, ten minutes to live); its
/// published keys are `KeySet()`, which the app's settings then trust.
class LocalAppleSignIn final : public AppleSignInPort {
 public:
  struct Player {
    std::string user;   ///< the user identifier, e.g. "001234.0123456789abcdef0123456789abcdef.0987"
    std::string email;
  };
  /// The signing key is made on first use, of `keyBits` bits.
  LocalAppleSignIn(std::string audience, std::function<int64_t()> nowSeconds, int keyBits = 2048);
  ~LocalAppleSignIn() override;

  std::optional<Player> player;  ///< who signs in; none makes the sign-in fail (error 1001, cancelled)
  std::map<std::string, AppleCredentialState> states;  ///< credential states by user; unknown users are NotFound

  void LoginWithAppleId(std::function<void(std::optional<AppleCredential>, int32_t)> callback) override;
  void GetCredentialState(const std::string& user,
                          std::function<void(std::optional<AppleCredentialState>, std::string)> callback) override;
  void Update() { later_.Update(); }

  /// The published keys, as a JSON key set.
  std::string KeySet() const;
  /// An identity token for `user`/`email`, valid for ten minutes from now.
  std::string IssueToken(const std::string& user, const std::string& email) const;

 private:
  struct Key;
  Key& SigningKey() const;
  mutable std::unique_ptr<Key> key_;
  int keyBits_;
  std::string audience_;
  std::function<int64_t()> now_;
  LaterQueue later_;
};

}  // namespace pool
