#pragma once
// The server's own price lists: stake tiers, shop items and boosts. Every charge
// and every payout is taken from here, never from a request.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pool::poolserver {

/// One stake tier: entry fee and prize, in coins.
struct StakeTier {
  int64_t fee;
  int64_t prize;
};

/// Tier `number` (1 to 18) of ordinary matches.
std::optional<StakeTier> MatchTier(int number);
/// Tier `number` (1 to 8) of tournaments.
std::optional<StakeTier> TournamentTier(int number);

enum class Currency { Cash = 0, Coin = 1 };

/// One shop item; `tournament_only` items are won, never bought.
struct ShopItem {
  int64_t price;
  Currency currency;
  bool tournament_only = false;
};

/// The five catalogues by their wire names.
enum class Catalogue { Cue, Avatar, Frame, Color, Pattern };

/// The catalogue named "data_cue", "data_avatar", "tableframe", "tablecolor" or "tablepattern".
std::optional<Catalogue> CatalogueByName(std::string_view name);
/// The wire name of a catalogue (the inverse of CatalogueByName).
std::string_view CatalogueName(Catalogue catalogue);
/// Number of items in a catalogue.
int CatalogueSize(Catalogue catalogue);
/// Item `number` (0-based) of a catalogue.
std::optional<ShopItem> Item(Catalogue catalogue, int number);

/// Cash price of one boost of kind 0 to 3.
std::optional<int64_t> BoostPrice(int kind);
/// Number of boost kinds.
constexpr int kBoostKinds = 4;

/// The cue won with the final of tournament tier `number` (1 to 8).
std::optional<int> TournamentCue(int number);

/// Trophies a player can hold, numbered 1 to 16.
constexpr int kTrophyCount = 16;

/// Coins a new account starts with, and its cash.
constexpr int64_t kStartCoins = 1000;
constexpr int64_t kStartCash = 10;
/// Boosts of each kind a new account starts with.
constexpr int64_t kStartBoosts = 2;

/// Coins paid with a trophy, and cash with a tournament cup (by tier).
constexpr int64_t kTrophyCoinBonus = 500;
int64_t CupCashBonus(int tier);

}  // namespace pool::poolserver
