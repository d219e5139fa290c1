#include "poolserver/catalogue.h"

#include <array>

namespace pool::poolserver {

namespace {

constexpr std::array<StakeTier, 18> kMatchTiers = {{
    {50, 100},
    {200, 400},
    {500, 1000},
    {2000, 4000},
    {5000, 10000},
    {10000, 20000},
    {50000, 100000},
    {150000, 300000},
    {500000, 1000000},
    {1000000, 2000000},
    {2000000, 4000000},
    {5000000, 10000000},
    {8000000, 16000000},
    {10000000, 20000000},
    {20000000, 400000000},
    {30000000, 600000000},
    {50000000, 100000000},
    {100000000, 200000000},
}};

constexpr std::array<StakeTier, 8> kTournamentTiers = {{
    {200, 1000},
    {500, 2500},
    {2000, 10000},
    {5000, 25000},
    {10000, 50000},
    {50000, 250000},
    {100000, 500000},
    {250000, 1000000},
}};

constexpr Currency C = Currency::Cash;
constexpr Currency K = Currency::Coin;

constexpr std::array<ShopItem, 50> kCues = {{
    {950, K},       {8, C},        {0, K, true},   {15, C},         {12, C},       {7000, K},  {3000, K},
    {0, K, true},   {18, C},       {20, C},        {20, C},         {25, C},       {20000, K}, {30, C},
    {50000, K},     {40, C},       {300000, K},    {45, C},         {50, C},       {0, K, true},
    {1000000, K},   {50, C},       {50, C},        {50, C},         {50, C},       {60, C},    {0, K, true},
    {50, C},        {150, C},      {60, C},        {5000000, K},    {60, C},       {60, C},    {60, C},
    {60, C},        {0, K, true},  {150, C},       {100000000, K},  {60, C},       {150, C},   {150, C},
    {0, K, true},   {150, C},      {150, C},       {500000000, K},  {0, K, true},  {1000000000, K},
    {0, K, true},   {10000000000, K}, {200, C},
}};

constexpr std::array<ShopItem, 41> kAvatars = {{
    {8000, K},   {15000, K}, {20000, K}, {8, C},      {15, C},     {50, C},     {80000, K},
    {100000, K}, {30000, K}, {40000, K}, {35000, K},  {60, C},     {20, C},     {150, C},
    {150000, K}, {55, C},    {40000, K}, {80000, K},  {120, C},    {12, C},     {80000, K},
    {100, C},    {70000, K}, {62000, K}, {42000, K},  {25000, K},  {100, C},    {65, C},
    {70000, K},  {85000, K}, {120, C},   {25, C},     {60000, K},  {100, C},    {30000, K},
    {200, C},    {150000, K}, {200, C},  {95, C},     {200000, K}, {19000, K},
}};

constexpr std::array<ShopItem, 21> kFrames = {{
    {2000, K}, {10, C}, {15, C}, {20, C}, {10000, K}, {40, C}, {40, C}, {40, C}, {40, C}, {50, C}, {50, C},
    {50, C},   {50, C}, {50, C}, {50, C}, {50, C},    {50, C}, {50, C}, {50, C}, {50, C}, {50, C},
}};

constexpr std::array<ShopItem, 15> kColors = {{
    {50000, K}, {3000, K}, {18, C}, {5, C},  {16, C}, {10, C}, {20, C}, {20, C},
    {10, C},    {20, C},   {20, C}, {15, C}, {10, C}, {5, C},  {25, C},
}};

constexpr std::array<ShopItem, 15> kPatterns = {{
    {10, C},     {1500, K},  {20, C},    {25, C},    {4500, K},  {35, C},    {50, C},     {15000, K},
    {20000, K},  {25000, K}, {35000, K}, {50000, K}, {65000, K}, {80000, K}, {130000, K},
}};

constexpr std::array<int64_t, 4> kBoostPrices = {3, 2, 2, 3};
constexpr std::array<int, 8> kTournamentCues = {2, 7, 19, 26, 35, 41, 45, 47};

template <typename T, size_t N>
std::optional<T> At(const std::array<T, N>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= N) return std::nullopt;
  return list[index];
}

}  // namespace

std::optional<StakeTier> MatchTier(int number) { return At(kMatchTiers, number - 1); }
std::optional<StakeTier> TournamentTier(int number) { return At(kTournamentTiers, number - 1); }

std::optional<Catalogue> CatalogueByName(std::string_view name) {
  if (name == "data_cue") return Catalogue::Cue;
  if (name == "data_avatar") return Catalogue::Avatar;
  if (name == "tableframe") return Catalogue::Frame;
  if (name == "tablecolor") return Catalogue::Color;
  if (name == "tablepattern") return Catalogue::Pattern;
  return std::nullopt;
}

std::string_view CatalogueName(Catalogue catalogue) {
  switch (catalogue) {
    case Catalogue::Cue: return "data_cue";
    case Catalogue::Avatar: return "data_avatar";
    case Catalogue::Frame: return "tableframe";
    case Catalogue::Color: return "tablecolor";
    case Catalogue::Pattern: return "tablepattern";
  }
  return "";
}

int CatalogueSize(Catalogue catalogue) {
  switch (catalogue) {
    case Catalogue::Cue: return static_cast<int>(kCues.size());
    case Catalogue::Avatar: return static_cast<int>(kAvatars.size());
    case Catalogue::Frame: return static_cast<int>(kFrames.size());
    case Catalogue::Color: return static_cast<int>(kColors.size());
    case Catalogue::Pattern: return static_cast<int>(kPatterns.size());
  }
  return 0;
}

std::optional<ShopItem> Item(Catalogue catalogue, int number) {
  switch (catalogue) {
    case Catalogue::Cue: return At(kCues, number);
    case Catalogue::Avatar: return At(kAvatars, number);
    case Catalogue::Frame: return At(kFrames, number);
    case Catalogue::Color: return At(kColors, number);
    case Catalogue::Pattern: return At(kPatterns, number);
  }
  return std::nullopt;
}

std::optional<int64_t> BoostPrice(int kind) { return At(kBoostPrices, kind); }

std::optional<int> TournamentCue(int number) { return At(kTournamentCues, number - 1); }

int64_t CupCashBonus(int tier) { return 5 * static_cast<int64_t>(tier); }

}  // namespace pool::poolserver
