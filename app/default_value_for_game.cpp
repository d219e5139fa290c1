#include "app/default_value_for_game.h"

#include "shop/items/catalogue.h"

namespace pool {

// The cue catalogue's own display names, so the shop and the match name a cue alike.
const std::array<std::string_view, 50> DefaultValueForGame::cueNames = [] {
  std::array<std::string_view, 50> names{};
  const auto cues = catalogue::Cues();
  for (size_t i = 0; i < names.size() && i < cues.size(); ++i) names[i] = cues[i].cueName;
  return names;
}();

std::string DefaultValueForGame::GetCueName(int32_t cueId) {
  if (cueId < 0 || cueId >= static_cast<int32_t>(cueNames.size())) return "Standard Cue";
  return std::string(cueNames[static_cast<size_t>(cueId)]);
}

int32_t DefaultValueForGame::GetCoinBasedOnRankLevel(int32_t levelNo) {
  struct Row { int32_t fromLevel; int32_t coins; };
  // First matching row from the top.
  static constexpr Row kRows[] = {
      {131, 7500}, {118, 5000}, {103, 2000}, {89, 1500}, {76, 1000}, {64, 500}, {53, 300},
      {43, 200},   {34, 150},   {26, 100},   {19, 80},   {13, 50},   {6, 25},
  };
  for (const Row& row : kRows)
    if (levelNo >= row.fromLevel) return row.coins;
  return 15;
}

int32_t DefaultValueForGame::GetCoinsForResultScreen(int32_t bet_index) {
  static constexpr int32_t kCoins[] = {25,   40,   100,  200,  500,   800,   1000,  1500, 2000,
                                       3000, 5000, 5000, 5000, 8000, 10000, 15000, 20000};
  // 64-bit so that the lowest tier cannot wrap when the offset is taken.
  const int64_t index = static_cast<int64_t>(bet_index) - 2;
  if (index < 0 || index >= static_cast<int64_t>(std::size(kCoins))) return 15;
  return kCoins[index];
}

}  // namespace pool
