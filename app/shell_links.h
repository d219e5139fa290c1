#pragma once
// What the app object needs of pieces that sit above or beside it: the lobby
// controller's views and reset, the duplicate-login request of the request
// hub, and the system's opener of addresses. Each is set by its owner when it
// exists and cleared when it goes; the app object copes with any of them missing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/not_enough_type.h"

namespace pool {

class SceneObject;
class Log;
class Net;

/// Why an address may not be handed to the system, or empty when it may. Only
/// http and https pages (with a host), store pages ("market://...") and mail
/// links ("mailto:...") pass, written in the plain URL characters (no spaces,
/// controls or raw non-ASCII bytes), at most 2048 of them. Other schemes
/// (file:, javascript:, intent:, a bare path, an option-like "-...") could start
/// programs or read local files, so they never leave the game.
std::string LinkRefusal(std::string_view url);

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
  /// The room-service client: whether it is connected, and leaving any room.
  /// Both empty while the game has no room service; a random match then
  /// meets the computer at once.
  std::function<bool()> roomConnected;
  std::function<void()> leaveRoom;
  /// The scene the shop returns to (written by the screens that open it).
  std::string shopReturnScene;

  /// The platform's opener of an address (the browser, the store, the mail
  /// app); true when the system took it. The window sets it; it never runs a
  /// command line. Without one (headless), nothing opens.
  std::function<bool(const std::string& url)> openInSystem;
  /// Every address that passed the check, in order, opened or not.
  std::vector<std::string> openedLinks;

  /// Opens a store page, web page or mail link; a refused address (see
  /// LinkRefusal) is logged and dropped. True when the system took it.
  bool OpenURL(const std::string& url, Log& log);

  /// The standard analytics events of starting and leaving a level, numbered
  /// by the stake tier, and of starting the first tutorial; the ratings
  /// event of the store button. Empty while no analytics service is plugged in.
  std::function<void(int32_t level)> levelStarted, levelQuit;
  std::function<void()> tutorialSetStarted;
  std::function<void()> sendRatings;
  /// Leaves the current room-service room, keeping the player's place for a return.
  std::function<void()> leaveRoomAsInactive;

  /// Sends the duplicate-login check through `net` and takes the login name from it.
  void ConnectHub(Net& net);
};

}  // namespace pool
