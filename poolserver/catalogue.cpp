/*
 * Answers price and prize lookups for stake tiers, shop items, boosts and tournament cues. Tiers
 * and boost prices come from constant arrays here, while item rows come from the game's shop
 * tables and are reduced to a price, a currency and a tournament flag. An out-of-range number or
 * unknown name yields an empty optional, so callers must test the result before using it. Nothing
 * here changes state.
 */
#include "poolserver/catalogue.h"

#include <array>
#include <span>

#include "shop/items/catalogue.h"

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

// Indexed directly by boost kind, 0 to 3. The header's kBoostKinds is a separate constant, so a
// change in length has to be made in both places.
constexpr std::array<int64_t, 4> kBoostPrices = {3, 2, 2, 3};

// The game's own tables: what the shop shows is what the server charges.
std::span<const ItemRow> Rows(Catalogue catalogue) {
  switch (catalogue) {
    case Catalogue::Avatar: return pool::catalogue::Avatars();
    case Catalogue::Frame: return pool::catalogue::Frames();
    case Catalogue::Color: return pool::catalogue::Colors();
    case Catalogue::Pattern: return pool::catalogue::Patterns();
    // Cues have their own row type, CueRow, and cannot be returned as ItemRow. Callers must handle
    // Cue first, or they get an empty span.
    case Catalogue::Cue: break;
  }
  return {};
}

Currency CurrencyOf(PRICE_TYPE type) { return type == PRICE_TYPE::CASH ? Currency::Cash : Currency::Coin; }

// Valid indexes are 0 to N - 1; anything else gives nullopt rather than reading outside the array.
template <typename T, size_t N>
std::optional<T> At(const std::array<T, N>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= N) return std::nullopt;
  return list[index];
}

}  // namespace

// Tiers count from 1: tier 18 reads index 17, while 0 and 19 become -1 and 18, which At rejects.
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
  if (catalogue == Catalogue::Cue) return static_cast<int>(pool::catalogue::Cues().size());
  return static_cast<int>(Rows(catalogue).size());
}

// Numbers start at 0 here, unlike tiers. The check uses the size of the same table that is indexed
// below, so both branches stay in bounds.
std::optional<ShopItem> Item(Catalogue catalogue, int number) {
  if (number < 0 || number >= CatalogueSize(catalogue)) return std::nullopt;
  const auto n = static_cast<size_t>(number);
  if (catalogue == Catalogue::Cue) {
    const CueRow& cue = pool::catalogue::Cues()[n];
    return ShopItem{cue.price, CurrencyOf(cue.price_type), cue.start == PURCHASE_MODE::TOURNAMENT};
  }
  const ItemRow& row = Rows(catalogue)[n];
  return ShopItem{row.price, CurrencyOf(row.price_type), row.start == PURCHASE_MODE::TOURNAMENT};
}

std::optional<int64_t> BoostPrice(int kind) { return At(kBoostPrices, kind); }

// The tier picks a position in the game's list of tournament cues, so that list's order decides
// which cue each tier awards.
std::optional<int> TournamentCue(int number) {
  const auto prizes = pool::catalogue::CueNumbers(CueTypes::tournament);
  if (number < 1 || static_cast<size_t>(number) > prizes.size()) return std::nullopt;
  return prizes[static_cast<size_t>(number - 1)];
}

// Grows by 5 per tier, so tier 3 gives 15. The tier is not range-checked here.
int64_t CupCashBonus(int tier) { return 5 * static_cast<int64_t>(tier); }

}  // namespace pool::poolserver
