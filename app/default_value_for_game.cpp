#include "app/default_value_for_game.h"

namespace pool {

const std::array<std::string_view, 50> DefaultValueForGame::cueNames = {
    "Emerald Cue",        "Abstract Cue",        "New York City Cue",  "Composite Cue",
    "Purple Hunter Cue",  "Micky Cue",           "Chromium Cue",       "Melbourne Victorian Cue",
    "Neon Cue",           "Rosewood Cue",        "Bronze Cue",         "Jaguar Cue",
    "Titanium Cue",       "Skull Crusher Cue",   "Lightweight cue",    "Spider Hero Cue",
    "Featherweight Cue",  "Pharaoh Cue",         "Valkyrie Cue",       "Amsterdam Tulip Cue",
    "Midnight Cue",       "Chimera Cue",         "Crystal Cue",        "Leaf Cue",
    "Orchid Cue",         "Tribal Chief Cue",    "Moscow Kremlin Cue", "Clipper Cue",
    "Athena Cue",         "Illuminati Cue",      "Sahara Cue",         "Tribal Cue",
    "Fractal Cue",        "Titan Cue",           "Snake Cue",          "Dubai Palm Cue",
    "Majesty Cue",        "Anubis Cue",          "Moonlight Cue",      "Iris Cue",
    "White Walker Cue",   "Rio Carnival Cue",    "Apollo Cue",         "Europa Cue",
    "Poseidon Cue",       "Shanghai Dragon Cue", "Maharaja Cue",       "Delhi Mahal Cue",
    "Zeus Cue",           "Midas Cue",
};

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
