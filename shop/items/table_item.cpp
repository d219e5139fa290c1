#include "shop/items/table_item.h"

namespace pool {

bool TableItem::CanBeBuy(int32_t coins, int32_t cash, const std::function<void(PRICE_TYPE)>& notEnough) const {
  // Compared in 64 bits: a price beyond any 32-bit balance is simply never reached.
  const int64_t balance = price_type == PRICE_TYPE::COIN ? coins : cash;
  if (balance >= price) return true;
  if (notEnough) notEnough(price_type);
  return false;
}

}  // namespace pool
