#pragma once
// Login completion: once an account script has answered with the player's user
// id, `Login` checks that the account is not in use on another device
// ("checkstatus"), asks the game server for the full profile ("checklogin"),
// applies the reply to the game state, starts the presence heartbeat and hands
// over to the lobby or the first tutorial.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/request_context.h"
#include "server/user_requests.h"

namespace pool {

class GlobalInfo;
class Log;
class Net;

class Login {
 public:
  /// What the login completion asks of the app shell and the services. Any may be empty.
  struct Hooks {
    /// Shown in the app-wide OK dialog.
    std::function<void(const std::string&)> popupMessage;
    /// The lobby's login controls usable again: grey-out and sign-in spinner
    /// hidden, the login button interactable.
    std::function<void()> releaseLoginControls;
    /// GameManager.loggedIn := true and GameManager.status := 1 (in the lobby).
    std::function<void()> setLoggedIn;
    /// The free-coin timer's hook.
    std::function<void()> freeCoinSetTime;
    /// The lobby after login: its logged-in view, or the one-ball tutorial for a
    /// player who has not played it; then the profile panel and the wheel count.
    std::function<void()> enterLobby;
    /// The offer-wall service's user id.
    std::function<void(const std::string&)> setOfferWallUserId;
    /// The heartbeat report ("OnlineStatus") built at each beat.
    std::function<std::unique_ptr<NetDataAnalysisBase>()> makeHeartbeat;
    /// Local picture files of uploaded and social avatars.
    std::function<std::optional<std::vector<uint8_t>>(const std::string& name)> loadAvatarFile;
    std::function<void(const std::string& name)> deleteAvatarFile;
    std::function<void(const std::string& name, const std::vector<uint8_t>& png)> saveAvatarFile;
    std::function<void(const std::string& name)> uploadAvatar;
    /// The older login screen's roads: Net.OnLogin, and GameManager.LoadScene.
    std::function<void(const std::string& email, const std::string& password)> onLogin;
    std::function<void(const std::string& scene)> loadScene;
  };

  /// The popup for an account that is signed in on another device.
  static constexpr const char* kAlreadySignedIn = "You already Signed in with this account! Please try another one.";
  /// The popup when the game server does not answer the login in time.
  static constexpr const char* kNoConnection = "Connection is not available. Try again later.";
  /// Engine seconds the two login requests may take together before the login
  /// gives up. Without a limit a lost reply would keep the login greyed out for ever.
  static constexpr double kReplyTimeoutSeconds = 20.0;

  /// `appguid` is the launch GUID in its hyphenated text form.
  Login(Net& net, RequestContext& ctx, Hooks hooks, std::string appguid, std::string bundleid,
        std::string bundlever);

  /// The user id the account scripts gave, written by the login road before CheckOnlineStatus.
  int32_t user_id = 0;

  /// Asks "checkstatus" for Net.usernameLogin.
  void CheckOnlineStatus();
  void RecvOnlineCheck(const UserManager::GetOnlineStatus& reply);
  /// Asks "checklogin" for Net.usernameLogin.
  void StartGame();
  /// Applies the profile reply and completes the login.
  void RecvLogin(UserManager::UserLogin& reply);

  /// The older login screen's login button, with its e-mail and password texts.
  void LoginWithGameAccount(const std::string& email, const std::string& password);
  /// The older login screen's create-account button: the scene "CreateAccount".
  void OnCreateAccount();

  /// Once a frame, with the frame's engine seconds: gives up a login whose
  /// replies did not come in time.
  void Update(double dt);
  /// True from CheckOnlineStatus until the login completed or gave up.
  bool waiting() const { return waiting_; }

 private:
  void GiveUp();

  Net& net_;
  RequestContext& ctx_;
  Hooks hooks_;
  std::string appguid_, bundleid_, bundlever_;
  bool waiting_ = false;
  double waited_ = 0;
  /// Counts login attempts, so a reply of an attempt that gave up is ignored.
  uint64_t attempt_ = 0;
};

/// Applies the profile reply of "checklogin" to the game state (steps that need
/// no screen): profile, balances, country, counts, friends' avatar names, owned
/// and used items, boosts, trophies and cups. Lists shorter than the game needs
/// and positions outside the catalogues are skipped with a log line.
void ApplyLoginReply(const UserManager::UserLogin& reply, GlobalInfo& info, Log& log);

}  // namespace pool
