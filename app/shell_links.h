#pragma once
// What the app object needs of pieces that sit above or beside it: the lobby
// controller's views and reset, and the duplicate-login request of the request
// hub. Each is set by its owner when it exists and cleared when it goes; the
// app object copes with any of them missing.

#include <cstdint>
#include <functional>
#include <string>

#include "app/not_enough_type.h"

namespace pool {

class SceneObject;
class Net;

/// The lobby controller as the OK dialog and the duplicate-login check see it.
class LobbyLink {
 public:
  virtual ~LobbyLink() = default;
  /// The busy overlay, the grey cover of the login button, the logged-in and
  /// the login views; any may be null.
  virtual SceneObject* Updating() = 0;
  virtual SceneObject* loginGrayOut() = 0;
  virtual SceneObject* MMLoggedIN() = 0;
  virtual SceneObject* MMLogin() = 0;
  /// Back to the logged-out lobby: social sign-out, logged out, heartbeat
  /// stopped, shop items reset, lobby scene reloaded.
  virtual void ResetMainLobby() = 0;
  /// Starts the closing of the lobby's not-enough popup.
  virtual void CloseNotEnoughPopup() = 0;
  /// Opens the shop on the page of the shortage: the cash page for noCash,
  /// the coins page otherwise.
  virtual void openShopTab(NotEnoughType type) = 0;
};

/// The device's links, reached as engine.Context<ShellLinks>().
struct ShellLinks {
  LobbyLink* lobby = nullptr;
  /// Sends the unsigned "checkstatus" request with "username=" and "appguid=";
  /// the callback gets the reply's "status". No callback on a transport error.
  std::function<void(const std::string& username, const std::string& appguid, std::function<void(int32_t)> onReply)>
      getOnlineStatus;
  /// The current login name of the request hub.
  std::function<std::string()> usernameLogin;
  /// The free-spin check after a counted win (own level, new win count).
  std::function<void(int32_t level, int32_t winCount)> checkWheelSpinAfterLogin;

  /// Sends the duplicate-login check through `net` and takes the login name from it.
  void ConnectHub(Net& net);
};

}  // namespace pool
