#pragma once
// What the shop reaches outside itself, wired by the app shell when the lobby
// is built: the request hub and its context, the lobby's not-enough panel,
// shop back button and menu canvas, the click sound and the header avatar.
// Reached as engine.Context<ShopPorts>(); a port left empty does nothing.

#include <functional>
#include <memory>
#include <string>

#include "shop/items/table_item.h"

namespace pool {

class NetDataAnalysisBase;
struct RequestContext;

struct ShopPorts {
  /// Hands a request to the game server's hub.
  std::function<void(std::unique_ptr<NetDataAnalysisBase>)> send;
  /// The requests' context (game state, log, currency bar); null before the services start.
  std::function<RequestContext*()> context;
  /// Opens the lobby's not-enough panel for the short currency.
  std::function<void(PRICE_TYPE)> openNotEnough;
  /// The button click sound.
  std::function<void()> click;
  /// The lobby opened the shop straight on its Coins or Cash tab.
  std::function<bool()> onlyOneShop;
  /// Shows or hides the lobby's shop back button.
  std::function<void(bool)> showLobbyBackButton;
  /// Puts the lobby's menu canvas before the camera (true) or over the screen.
  std::function<void(bool)> menuCanvasCameraSpace;
  /// Into the 3D cue view (true: the lobby's popup, lights, background and
  /// logged-in view hidden and the cue camera on) or back out of it.
  std::function<void(bool)> show3dView;
  /// The worn avatar changed: the lobby header and the profile window redraw it.
  std::function<void()> avatarChanged;
  /// Starts the store purchase of coin pack or cash pack `index` (0..5).
  std::function<void(int index)> buyCoins, buyCash;
  /// The store's price text of a product; empty while the store has none.
  std::function<std::string(const std::string& productId)> price;
  /// A shop tab was opened (the analytics' store-opened event).
  std::function<void()> tabOpened;
  /// The server sold a cue (the analytics' item-acquired event).
  std::function<void(const TableItem& cue, int32_t cueId)> cueBought;
};

}  // namespace pool
