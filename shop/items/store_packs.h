#pragma once
// What the store's coin and cash packs hold: pack n ("coins_n", "cash_n")
// at index n-1. The shop's cards, the purchaser's grants and the game
// server's check of a pack grant read the same numbers.

#include <array>
#include <cstdint>

namespace pool {

inline constexpr std::array<int32_t, 6> kStoreCoinPacks = {20000, 50000, 120000, 320000, 1100000, 2400000};
inline constexpr std::array<int32_t, 6> kStoreCashPacks = {20, 50, 100, 260, 900, 2400};

}  // namespace pool
