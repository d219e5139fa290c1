#pragma once
// The lobby's stake tables: per tier the entry fee, the start gate (the least
// level at which a play panel opens on that card) and the lock level (the
// least level at which the card can be played), and what they decide: the
// card a panel opens on, whether a card is playable, the computer's level for
// a tier, and whether a tier number can index the tables at all.

#include <array>
#include <cstdint>
#include <optional>

#include "rules/ai_levels.h"

namespace pool {

struct StakeTables {
  static constexpr int kOneVsOneTiers = 18;
  static constexpr int kTournamentTiers = 8;

  /// One-against-one entry fees, in coins, tier 1 first (the built-in stake tiers' fees).
  static constexpr std::array<int64_t, kOneVsOneTiers> coinAmonts = {
      50,      200,     500,     2000,     5000,     10000,    50000,    150000,   500000,
      1000000, 2000000, 5000000, 8000000, 10000000, 20000000, 30000000, 50000000, 100000000};
  /// One-against-one start gates (the lobby's `activationLevels`).
  static constexpr std::array<int32_t, kOneVsOneTiers> activationLevels = {0,  0,  5,  7,  10, 12, 15, 16, 18,
                                                                           20, 20, 22, 22, 25, 27, 30, 35, 40};
  /// One-against-one lock levels (the carousel's `activationLevel1V1`).
  static constexpr std::array<int32_t, kOneVsOneTiers> activationLevel1V1 = {0,  0,  5,  7,  10, 12, 15, 16,  18,
                                                                             20, 25, 30, 35, 40, 45, 50, 75, 100};
  /// Tournament entry fees, in coins.
  static constexpr std::array<int64_t, kTournamentTiers> coinAmontsTurnament = {200,   500,   2000,   5000,
                                                                                10000, 50000, 100000, 250000};
  /// Tournament start gates (the fixed list inside the tournament panel opener).
  static constexpr std::array<int32_t, kTournamentTiers> tournamentActivationLevels = {0, 3, 5, 7, 9, 10, 11, 12};
  /// Tournament lock levels (the carousel's `activationLevelTournament`).
  static constexpr std::array<int32_t, kTournamentTiers> activationLevelTournament = {1, 3, 5, 8, 10, 13, 15, 18};

  /// The tier a panel opens on: from the top tier down, the first whose fee
  /// is strictly below 20 % of `coins` and whose start gate is at most
  /// `level`; tier 1 when none is.
  static int StartingTier(bool tournament, int32_t coins, int32_t level);

  /// A card of tier `n` (from 1) is playable at `level`: the level reaches its
  /// lock level. A number outside the mode's tiers is never playable.
  static bool IsPlayable(bool tournament, int n, int32_t level);

  /// The entry fee of a tier; nothing for a number outside the mode's tiers
  /// (such a tier must never be charged or joined).
  static std::optional<int64_t> Fee(bool tournament, int tier);

  /// The computer's level for a match started on a one-against-one tier:
  /// LOW up to tier 2, MEDIUM 3-6, HIGH 7-18; nothing above 18 (the level stays).
  static std::optional<AI_LEVEL> ComputerLevelAtStart(int tier) { return LevelForRandomMatchButton(tier); }
  /// The level the computer's server profile sets again: tiers up to 9 as at
  /// the start, tiers 10-18 keep it (nothing).
  static std::optional<AI_LEVEL> ComputerLevelOnReply(int tier) { return LevelForTier(tier); }
};

}  // namespace pool
