#pragma once
// The device's connection to the game server and its login roads: the polled
// HTTP client, the request hub, the request context over the device's game
// state, the preferences as the accounts see them, and every login road. One
// lives per device (engine.Context<AccountHub>()), made by the launcher once
// the settings are read; the pump component polls it once a frame.

#include <memory>
#include <optional>

#include "engine/component.h"
#include "engine/net/http.h"
#include "server/account_roads.h"
#include "server/account_store.h"
#include "server/net_base.h"
#include "server/net_settings.h"
#include "server/request_context.h"
#include "server/spin_upload.h"
#include "server/user_requests.h"

namespace pool {

class Engine;
class GlobalInfo;
class Preferences;
struct Tournament;

/// The boot's cue loader (Progress::LoadCueList): the cue catalogue's 50
/// places (position = cue id) in their starting mode, filled afresh. Run at
/// start and again at logout, after the list was emptied.
void LoadCueList(GlobalInfo& info);

/// The bracket seat the presence heartbeat reports: only during a tournament
/// match that the player has not lost.
std::optional<UserManager::TournamentSeat> HeartbeatSeat(const GlobalInfo& info, const Tournament& tournament);

class AccountServices {
 public:
  /// `settings` are the loaded network settings; `installKeyPath` the per-install
  /// key file (empty: the password is not remembered); `signIns` the social
  /// sign-in services of the platform (any may be missing).
  AccountServices(Engine& engine, const NetSettings& settings, AccountSettings accounts,
                  LobbyLogin::Services signIns = {});

  /// One frame of `dt` engine seconds: transfers, replies, login clocks.
  void Frame(double dt);
  /// Waits up to `ms` for a transfer to make progress (for loops without a window).
  void Wait(int ms) { client_.Wait(ms); }
  /// No transfer, script or request is pending.
  bool Settled();

  Net& net() { return net_; }
  /// The HTTP client the requests use: a picture upload goes with the login's session.
  net::HttpTransport& transport() { return client_; }
  /// The server root ("scheme://host[:port]/").
  const std::string& root() const { return root_; }
  /// The request context over the device's game state, for requests the screens send.
  RequestContext& context() { return ctx_; }
  /// The HTTP client the hub uses, for the form posts beside it (the wheel flags).
  net::HttpTransport& http() { return client_; }
  AccountRoads& roads() { return *roads_; }
  /// The network settings the services were started with.
  const NetSettings& settings() const { return net_.settings(); }
  /// Posts the profile's four wheel flags, signed; the outcome is logged.
  /// A post still running is left to finish and logged too.
  void UploadSpins(const Profile& profile);

 private:
  /// The made-up player of this install's sign-in stand-ins.
  void ConfigureSocialStandIns(Preferences& prefs);
  /// Writes a changed sign-in of the stand-ins into the preferences.
  void KeepSocialSessions();
  static constexpr const char* kStandInIdKey = "StandInSocialId";
  static constexpr const char* kStandInFacebookKey = "StandInFacebookSession";
  static constexpr const char* kStandInPlayGamesKey = "StandInPlayGamesSession";
  bool facebookSession_ = false, playGamesSession_ = false;

  Engine& engine_;
  // The local stand-ins of the Facebook and Play Games clients (no real
  // account is reached from here); made before the roads that call them.
  LocalFacebook facebook_;
  LocalPlayGames playGames_;
  net::HttpClient client_;
  std::string root_;
  Net net_;
  RequestContext ctx_;
  PreferencesStore<Preferences> store_;
  std::unique_ptr<AccountRoads> roads_;
  std::vector<std::unique_ptr<SpinUpload>> spinUploads_;
};

/// The device's account services; null until the launcher starts them.
struct AccountHub {
  std::unique_ptr<AccountServices> services;
};

/// Starts the device's account services and the object that polls them once a
/// frame (kept across scenes). Also fills the country list of the game state.
AccountServices& StartAccountServices(Engine& engine, const NetSettings& settings, AccountSettings accounts);

/// Polls the device's account services in every frame.
class AccountPump : public Component {
 protected:
  void OnFrame() override;
};

}  // namespace pool
