/*
 * Pins the game's built-in tables and lookups to literal values: coins per level, coins per stake
 * tier, cue names, purchase amounts and the internet check. The two coin tests walk pairs of input
 * and expected result, the others compare single values or whole arrays. A change to one of the
 * pinned values has to be made here too.
 */
#include "app/default_value_for_game.h"

#include <gtest/gtest.h>

#include <set>

namespace pool {
namespace {

TEST(DefaultValueForGame, CoinsByLevelFollowTheLevelBands) {
  // Both ends of the inner bands are listed, so a limit shifted by one fails: 5 still gives 15
  // while 6 gives 25, and 130 gives 5000 while 131 gives 7500.
  const std::pair<int32_t, int32_t> kCases[] = {
      {-4, 15},   {0, 15},    {5, 15},    {6, 25},     {12, 25},    {13, 50},    {18, 50},    {19, 80},
      {25, 80},   {26, 100},  {33, 100},  {34, 150},   {42, 150},   {43, 200},   {52, 200},   {53, 300},
      {63, 300},  {64, 500},  {75, 500},  {76, 1000},  {88, 1000},  {89, 1500},  {102, 1500}, {103, 2000},
      {117, 2000}, {118, 5000}, {130, 5000}, {131, 7500}, {500, 7500},
  };
  for (const auto& [level, coins] : kCases)
    EXPECT_EQ(DefaultValueForGame::GetCoinBasedOnRankLevel(level), coins) << "level " << level;
}

TEST(DefaultValueForGame, ResultScreenCoinsFollowTheStakeTier) {
  // The first key is the lowest 32-bit value, written as a subtraction because 2147483648 does not
  // fit an int. Tiers below 2 or above 18 are expected to fall back to 15.
  const std::pair<int32_t, int32_t> kCases[] = {
      {-2147483647 - 1, 15}, {-1, 15}, {0, 15}, {1, 15}, {2, 25}, {3, 40}, {4, 100}, {5, 200},
      {6, 500}, {7, 800}, {8, 1000}, {9, 1500}, {10, 2000}, {11, 3000}, {12, 5000}, {13, 5000},
      {14, 5000}, {15, 8000}, {16, 10000}, {17, 15000}, {18, 20000}, {19, 15}, {1000, 15},
  };
  for (const auto& [tier, coins] : kCases)
    EXPECT_EQ(DefaultValueForGame::GetCoinsForResultScreen(tier), coins) << "tier " << tier;
}

TEST(DefaultValueForGame, CueNamesByIdAndTheStandardCue) {
  EXPECT_EQ(DefaultValueForGame::GetCueName(-1), "Standard Cue");
  EXPECT_EQ(DefaultValueForGame::GetCueName(0), "Emerald Cue");
  EXPECT_EQ(DefaultValueForGame::GetCueName(14), "Lightweight cue");
  EXPECT_EQ(DefaultValueForGame::GetCueName(28), "Athena Cue");
  EXPECT_EQ(DefaultValueForGame::GetCueName(49), "Midas Cue");
  // A set drops duplicates, so equal sizes mean no cue name occurs twice.
  std::set<std::string_view> distinct(DefaultValueForGame::cueNames.begin(), DefaultValueForGame::cueNames.end());
  EXPECT_EQ(distinct.size(), DefaultValueForGame::cueNames.size());
}

TEST(DefaultValueForGame, PacksAndEffectCues) {
  EXPECT_EQ(DefaultValueForGame::coinsAfterPurchase, (std::array<int32_t, 6>{20000, 50000, 120000, 320000, 1100000, 2400000}));
  EXPECT_EQ(DefaultValueForGame::cashAfterPurchase, (std::array<int32_t, 6>{20, 50, 100, 260, 900, 2400}));
  EXPECT_EQ(DefaultValueForGame::cueEffectId, (std::array<int32_t, 8>{28, 36, 39, 40, 42, 43, 48, 49}));
}

TEST(DefaultValueForGame, AnyReachabilityCountsAsInternet) {
  using R = DefaultValueForGame::Reachability;
  EXPECT_FALSE(DefaultValueForGame::IsInternetAvailable(R::NotReachable));
  EXPECT_TRUE(DefaultValueForGame::IsInternetAvailable(R::ViaCarrierDataNetwork));
  EXPECT_TRUE(DefaultValueForGame::IsInternetAvailable(R::ViaLocalAreaNetwork));
}

}  // namespace
}  // namespace pool
