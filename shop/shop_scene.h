#pragma once
// The lobby's shop popup: seven panels shown one at a time (the tab menu,
// Coins, Cash, Powers, Cues, Avatars, Tables). The Powers tab sells boosts for
// cash here; the item tabs are CuesTab, AvatarTab and TableTab. Built in code
// by BuildShopScreen, so every control has the name a player and a test use.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/canvas.h"

namespace pool {

class Button;
class Engine;
struct ShopPorts;
class ShopTabAnimate;
class Text;

class ShopScene : public Component {
 public:
  SceneObject *CoinsPanel = nullptr, *CashPanel = nullptr, *PowersPanel = nullptr, *CuesPanel = nullptr,
              *AvatarsPanel = nullptr, *TablesPanel = nullptr, *TabsPanel = nullptr;
  Button* backButton = nullptr;
  SceneObject *cashBackButton = nullptr, *coinBackButton = nullptr;
  /// Coins and cash of the web-payment packs (the store's own packs hold
  /// kStoreCoinPacks and kStoreCashPacks, which the cards show).
  static constexpr std::array<int32_t, 6> coinList = {14000, 38000, 85000, 195000, 650000, 1600000};
  static constexpr std::array<int32_t, 6> cashList = {15, 40, 85, 200, 650, 1600};
  static constexpr std::array<int32_t, 6> coinList1 = {100, 200, 500, 1000, 2000, 5000};
  /// Cash price of one boost, by boost type (masse, power, long line, wall line).
  static constexpr std::array<int32_t, 4> kBoostPrices = {3, 2, 2, 3};
  /// Where, and in which colour, the plus-one of a bought boost shows.
  std::vector<SceneObject*> instPositions;
  std::vector<Color> colors;
  /// The plus-one's template (a text).
  SceneObject* plusOneTemplate = nullptr;
  std::vector<Text*> CoinPrices, CashPrices;
  /// The next tab switch plays no click (set when the shop starts).
  bool silent = false;
  /// The overlay of the 3D cue view.
  SceneObject* uifor3dView = nullptr;

  /// Shows the tab of that name ("Tabs", "Coins", "Cash", "Powers", "Cues",
  /// "Avatars", "Tables"); any other name hides every panel.
  void TabClick(const std::string& tabname);
  /// Buys one boost of type `id` for cash.
  void BuyBoosts(int32_t id);
  /// Starts the store purchase of coin pack `id` or cash pack `id` (0..5).
  void BuyCoin(int id);
  void BuyCash(int id);
  /// Leaves the 3D cue view.
  void CloseIn3dView();

  static ShopScene* instance(Engine& engine);

 protected:
  void OnCreate() override;
  void OnRemove() override;

 private:
  ShopPorts& ports() const;
  Routine LockBack();
  Routine DropPlusOne(SceneObject* plusOne);
};

/// Builds the shop's panels, tabs and cards inside the lobby's shop popup and
/// returns its controller.
ShopScene& BuildShopScreen(Engine& engine, SceneObject& popup);

}  // namespace pool
