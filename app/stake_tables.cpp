/*
 * Picks the card a panel opens on, the playable cards and their cost out of constant tables. The
 * mode flag selects both the table and its tier count; tiers count from 1, so tier t sits at index
 * t - 1.
 */
#include "app/stake_tables.h"

#include "app/game_helper.h"

namespace pool {

int StakeTables::StartingTier(bool tournament, int32_t coins, int32_t level) {
  // A fifth of the balance, as the percentage operation computes it; a fee
  // equal to it does not qualify.
  const double share = GameHelper::CalculatePercentage(coins, 20.0f);
  const int tiers = tournament ? kTournamentTiers : kOneVsOneTiers;
  for (int tier = tiers; tier >= 1; --tier) {
    const size_t i = static_cast<size_t>(tier - 1);
    const int64_t fee = tournament ? coinAmontsTurnament[i] : coinAmonts[i];
    const int32_t gate = tournament ? tournamentActivationLevels[i] : activationLevels[i];
    // Level 12 with 2,000,000,000 coins: the share of 400,000,000 exceeds each fee, but the gates
    // of tiers 18 down to 7 are 15 or more, so tier 6 is returned.
    if (static_cast<double>(fee) < share && gate <= level) return tier;
  }
  return 1;
}

bool StakeTables::IsPlayable(bool tournament, int n, int32_t level) {
  const int tiers = tournament ? kTournamentTiers : kOneVsOneTiers;
  // Must come before the cast: n = 0 would wrap to a huge index.
  if (n < 1 || n > tiers) return false;
  const size_t i = static_cast<size_t>(n - 1);
  return level >= (tournament ? activationLevelTournament[i] : activationLevel1V1[i]);
}

std::optional<int64_t> StakeTables::Fee(bool tournament, int tier) {
  const int tiers = tournament ? kTournamentTiers : kOneVsOneTiers;
  if (tier < 1 || tier > tiers) return std::nullopt;
  const size_t i = static_cast<size_t>(tier - 1);
  return tournament ? coinAmontsTurnament[i] : coinAmonts[i];
}

}  // namespace pool
