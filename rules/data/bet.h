#pragma once
// Stake tiers: the fixed rows of entry fees, prizes and pocket-calling rules a
// match is played for. Only the three call flags change play; the rule text is
// shown on the stake card and never parsed.

#include <string>
#include <vector>

namespace pool {

/// One stake tier. Set once by its constructor.
struct Bet {
  float bet_amount = 0.0f;    ///< entry fee, in coins
  float prize_amount = 0.0f;  ///< prize shown for the tier, in coins
  std::string rules;          ///< rule text of the stake card (display only)
  bool call8Ball = false;     ///< 8-ball: call the pocket when shooting at the 8
  bool callAllShots = false;  ///< call a pocket before every shot
  bool call9Ball = false;     ///< 9-ball: call when the next shooter's group is empty

  Bet() = default;
  /// `id` is not kept: a tier's number is its position in its table, from 1.
  Bet(float id, float bet_amount, float prize_amount, std::string rules, bool call8Ball, bool callAllShots,
      bool call9Ball);
};

/// Appends the 18 tiers of ordinary matches, in order, to `list`.
void LoadPlayGameBets(std::vector<Bet>& list);

/// Appends the 8 tournament tiers, in order, to `list`.
void LoadTournamentBets(std::vector<Bet>& list);

}  // namespace pool
