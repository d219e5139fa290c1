#pragma once
// The local preferences as the login roads use them, and the remembered e-mail
// login: "rememberme", "username" and "pass", the password sealed at rest under
// the install's key, never in clear.

#include <cstdint>
#include <optional>
#include <string>

namespace pool {

class InstallKey;
class Log;

/// The preference operations the login roads need.
class AccountStore {
 public:
  virtual ~AccountStore() = default;
  virtual int32_t GetInt(const std::string& key, int32_t fallback = 0) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
};

/// An AccountStore over any preferences with the same operations (the engine's).
template <class Prefs>
class PreferencesStore final : public AccountStore {
 public:
  explicit PreferencesStore(Prefs& prefs) : prefs_(prefs) {}
  int32_t GetInt(const std::string& key, int32_t fallback) const override { return prefs_.GetInt(key, fallback); }
  std::string GetString(const std::string& key, const std::string& fallback) const override {
    return prefs_.GetString(key, fallback);
  }
  void SetInt(const std::string& key, int32_t value) override { prefs_.SetInt(key, value); }
  void SetString(const std::string& key, const std::string& value) override { prefs_.SetString(key, value); }
  bool HasKey(const std::string& key) const override { return prefs_.HasKey(key); }
  void DeleteKey(const std::string& key) override { prefs_.DeleteKey(key); }

 private:
  Prefs& prefs_;
};

/// The remembered login as the boot reads it into the profile.
struct RememberedLogin {
  int32_t remember_me = 0;
  std::string username;
  std::string pass;  ///< in clear, in memory only
};

/// Stores the login when `remember` is set ("pass" sealed under `key`); deletes
/// "username" and "pass" when it is not. "rememberme" is 1 or 0 either way.
/// Without a key the password is not stored at all (logged), never in clear.
void SaveRememberedLogin(AccountStore& store, const InstallKey* key, bool remember, const std::string& username,
                         const std::string& pass, Log& log);

/// Reads the remembered login. A "pass" that does not open under `key` (another
/// install's, changed, or stored in clear by an older build) is dropped, logged.
RememberedLogin LoadRememberedLogin(AccountStore& store, const InstallKey* key, Log& log);

}  // namespace pool
