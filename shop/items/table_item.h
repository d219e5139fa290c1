#pragma once
// One shop catalogue item. The catalogue lists of the game state hold one per
// item id (id = position); only `purchase_mode` changes while the game runs.

#include <cstdint>
#include <functional>
#include <string>

namespace pool {

/// Currency of a price.
enum class PRICE_TYPE { CASH = 0, COIN = 1 };

/// State of an item for the local player.
enum class PURCHASE_MODE { SHOULDBUY = 0, BOUGHT = 1, TOURNAMENT = 2, USING = 3, FREE = 4 };

struct TableItem {
  std::string iconName = "0";  ///< palette or card picture (frames, colours, patterns)
  std::string fileName = "0";  ///< key name of the item's assets
  int64_t price = 0;           ///< in units of `price_type`; 64 bits, as some prices pass any 32-bit balance
  PRICE_TYPE price_type = PRICE_TYPE::COIN;
  PURCHASE_MODE purchase_mode = PURCHASE_MODE::SHOULDBUY;

  /// The affordability check every buy button runs before it sends a purchase:
  /// true when the balance of the item's currency reaches the price; otherwise
  /// `notEnough` is told which currency is short (the lobby opens its
  /// not-enough panel) and the result is false. Nothing is deducted here.
  bool CanBeBuy(int32_t coins, int32_t cash, const std::function<void(PRICE_TYPE)>& notEnough) const;
};

}  // namespace pool
