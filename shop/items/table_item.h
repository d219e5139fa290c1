#pragma once
// One shop catalogue item. The catalogue lists of the game state hold one per
// item id (id = position); only `purchase_mode` changes while the game runs.

#include <cstdint>
#include <string>

namespace pool {

/// Currency of a price.
enum class PRICE_TYPE { CASH = 0, COIN = 1 };

/// State of an item for the local player.
enum class PURCHASE_MODE { SHOULDBUY = 0, BOUGHT = 1, TOURNAMENT = 2, USING = 3, FREE = 4 };

struct TableItem {
  std::string iconName = "0";  ///< palette or card picture (frames, colours, patterns)
  std::string fileName = "0";  ///< key name of the item's assets
  int64_t price = 0;           ///< in units of `price_type`
  PRICE_TYPE price_type = PRICE_TYPE::COIN;
  PURCHASE_MODE purchase_mode = PURCHASE_MODE::SHOULDBUY;
};

}  // namespace pool
