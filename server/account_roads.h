#pragma once
// Every login road of one device wired together: the account scripts, the
// hub's login glue, the login completion, the country lookup, the lobby's
// login view and the create-account popup. The app shell makes one per device,
// gives it its hooks and calls Frame once a frame.

#include <memory>
#include <optional>
#include <string>

#include "server/account_scripts.h"
#include "server/account_store.h"
#include "server/apple_token.h"
#include "server/country_lookup.h"
#include "server/lobby_login.h"
#include "server/login.h"
#include "server/net_login.h"
#include "server/register_form.h"
#include "server/sealed_secret.h"

namespace pool {

/// Settings of the login roads; none of them is built in.
struct AccountSettings {
  std::string installKeyPath;  ///< the per-install key file (made 0600 when missing)
  std::string guestSecretPath;  ///< the guest account's device secret (guest_secret.h); in the data folder
  std::string geoServiceBase;  ///< the geo-IP lookup service; empty: no lookup
  AppleTokenCheck apple;       ///< the sign-in service's published keys and the app's identifier
  std::string bundleid;        ///< the application identifier sent at login
  std::string bundlever;       ///< the application version text sent at login
  double scriptTimeoutSeconds = KT_Login::kDefaultTimeoutSeconds;
};

class AccountRoads {
  // Made first: the login view seals the remembered password with it.
  std::optional<InstallKey> key_;

 public:
  struct Hooks {
    AccountDialogs dialogs;
    std::function<void()> sendEmailLoginEvent, sendGuestLoginEvent;
    Login::Hooks login;       ///< popupMessage and releaseLoginControls are filled in when empty
    LobbyLogin::Hooks lobby;  ///< popupMessage is filled in when empty
    std::function<void()> clickSound;
  };

  AccountRoads(net::HttpTransport& transport, Net& net, RequestContext& ctx, AccountStore& prefs,
               AccountSettings settings, LobbyLogin::Services services, Hooks hooks);

  /// Once a frame with the frame's engine seconds: script answers, login
  /// time-outs, the country lookup, the heartbeat clock.
  void Frame(double dt);

  /// The remembered login for the boot to put into the local profile.
  RememberedLogin ReadRememberedLogin();

  /// A create-account popup controller over this device's glue and lookup.
  std::unique_ptr<Register> MakeRegister();

  const InstallKey* installKey() const { return key_ ? &*key_ : nullptr; }

  KT_Login scripts;
  NetLogin glue;
  Login login;
  CountryJson country;
  LobbyLogin lobby;

 private:
  NetLogin::Hooks GlueHooks(const Hooks& h);
  Login::Hooks LoginHooks(const Hooks& h);
  LobbyLogin::Hooks LobbyHooks(const Hooks& h);

  net::HttpTransport& transport_;
  Net& net_;
  RequestContext& ctx_;
  AccountStore& prefs_;
  AccountSettings settings_;
  Hooks hooks_;
};

}  // namespace pool
