/*
 * Saves and loads the remembered login, with the password stored only in sealed form. Saving and
 * loading must use the same install key and the same label, kPass, for the password to open again.
 * When sealing or opening fails, the password entry is deleted and the user name stays.
 */
#include "server/account_store.h"

#include "core/log.h"
#include "server/sealed_secret.h"

namespace pool {

namespace {
constexpr const char* kRemember = "rememberme";
constexpr const char* kUsername = "username";
constexpr const char* kPass = "pass";
}  // namespace

void SaveRememberedLogin(AccountStore& store, const InstallKey* key, bool remember, const std::string& username,
                         const std::string& pass, Log& log) {
  store.SetInt(kRemember, remember ? 1 : 0);
  if (!remember) {
    store.DeleteKey(kUsername);
    store.DeleteKey(kPass);
    return;
  }
  store.SetString(kUsername, username);
  if (!key) {
    // Deletes what an earlier save left, or the old password would stand beside the new user name.
    store.DeleteKey(kPass);
    log.Warning("Remembered login: no install key; the password is not remembered");
    return;
  }
  std::string sealed = key->Seal(pass, kPass);
  if (sealed.empty()) {
    store.DeleteKey(kPass);
    log.Warning("Remembered login: the password could not be sealed; it is not remembered");
    return;
  }
  store.SetString(kPass, sealed);
}

RememberedLogin LoadRememberedLogin(AccountStore& store, const InstallKey* key, Log& log) {
  RememberedLogin out;
  out.remember_me = store.GetInt(kRemember, 0);
  out.username = store.GetString(kUsername, "");
  // No stored password is a normal state, so it returns without a warning.
  if (!store.HasKey(kPass)) return out;
  const std::string stored = store.GetString(kPass, "");
  std::optional<std::string> pass = key ? key->Open(stored, kPass) : std::nullopt;
  if (!pass) {
    // A clear-text value is removed rather than kept or used.
    store.DeleteKey(kPass);
    log.Warning("Remembered login: the stored password cannot be opened here; it is forgotten");
    return out;
  }
  out.pass = *pass;
  // Registered with the log before the caller gets it.
  log.Protect(out.pass);
  return out;
}

}  // namespace pool
