#pragma once
// What the rewards' screens reach outside themselves, wired by the app shell
// when the lobby is built: the request hub, the spin-flag post, the sounds,
// the OK dialog, the store, the lobby's canvas and wheel, and whether a player
// is logged in. Reached as engine.Context<RewardPorts>(); a port left empty
// does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pool {

class NetDataAnalysisBase;
struct RequestContext;

struct RewardPorts {
  /// Hands a request to the game server's hub.
  std::function<void(std::unique_ptr<NetDataAnalysisBase>)> send;
  /// The requests' context; null before the services start.
  std::function<RequestContext*()> context;
  /// Posts the profile's four wheel flags to the game server.
  std::function<void()> SetSpin;
  /// The store's purchase of a product id; empty while the game has no store.
  std::function<void(const std::string& productId)> buyProduct;
  /// The store's localised price of a product; empty when it has none.
  std::function<std::string(const std::string& productId)> localizedPrice;
  /// Sounds: a button click, the wheel's turn (on, off), a page flip, the coin collect.
  std::function<void()> click, pageFlip, coinCollect;
  std::function<void(bool on)> wheelSpin;
  /// The app-wide OK dialog.
  std::function<void(const std::string&)> message;
  /// GameManager.loggedIn.
  std::function<bool()> loggedIn;
  /// Opens the lobby's wheel screen on a page (MainMenuManager.OpenFortuneWheel).
  std::function<void(int32_t page)> openWheel;
  /// The lobby's money form of a balance.
  std::function<std::string(int32_t)> moneyText;
  /// The current language's name (for the wheel's sentences).
  std::function<std::string()> language;
  /// The free-spin check of the lobby (PopUpHandler.GetData).
  std::function<void()> freeSpinCheck;
  /// A level-up notice was built (the analytics' level-up event): the new level.
  std::function<void(int32_t level)> levelUp;
  /// Wall-clock time, microseconds since 1970 (UTC).
  std::function<int64_t()> nowUnixMicros;
  /// Plays the rewarded cash video; `reward` runs when it was watched to the end.
  /// Empty while the game has no video service.
  std::function<void(std::function<void()> reward)> showCashVideo;
  /// The lobby's coin effect and cash effect, with the canvas before the camera for 2 s.
  std::function<void()> coinEffect, cashEffect;
  /// The notice rows' share on Facebook of a page address; `done` runs with any result.
  std::function<void(const std::string& url, std::function<void()> done)> shareLink;
  /// The share pages' base address (the game's web host and "/Corvello/assets/share/").
  std::string shareAssetsBaseUrl;
  /// Play Games: the player is signed in there, and an achievement's progress (100 unlocks it).
  std::function<bool()> playGamesSignedIn;
  std::function<void(const std::string& achievementId, double progress)> reportAchievement;
  /// The Play Games achievement of each trophy, by trophy id (settings of the game's account).
  std::vector<std::string> googleAchievments;
  /// Puts the lobby's menu canvas before the camera (true) or over the screen.
  std::function<void(bool)> menuCanvasCameraSpace;
};

}  // namespace pool
