/*
 * Pins the stake tables and the decisions taken from them. The fee arrays are compared with the
 * bets that the two loaders produce, so a change on one side alone fails. The other tests call the
 * static functions with values on both sides of a limit: a fee equal to a fifth of the coins, a
 * level just under a lock level, a tier number just outside its mode's range.
 */
#include "app/stake_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/data/bet.h"

namespace pool {
namespace {

TEST(StakeTables, TheFeesAreTheBuiltInStakeTiers) {
  std::vector<Bet> play, tour;
  LoadPlayGameBets(play);
  LoadTournamentBets(tour);
  // The sizes are asserted first, because the loops below index both lists by the position in the
  // loaded one.
  ASSERT_EQ(play.size(), StakeTables::coinAmonts.size());
  ASSERT_EQ(tour.size(), StakeTables::coinAmontsTurnament.size());
  for (size_t i = 0; i < play.size(); ++i) EXPECT_EQ(play[i].bet_amount, StakeTables::coinAmonts[i]) << "tier " << i + 1;
  for (size_t i = 0; i < tour.size(); ++i)
    EXPECT_EQ(tour[i].bet_amount, StakeTables::coinAmontsTurnament[i]) << "tournament tier " << i + 1;
}

TEST(StakeTables, StartingCard) {
  struct Case {
    const char* what;
    bool tournament;
    int32_t coins, level;
    int tier;
  };
  // With 20,000,000 coins the fifth is 4,000,000: tier 12 costs 5,000,000 and is passed over, tier
  // 11 costs 2,000,000 and its start gate is 20, so it opens. The lock level plays no part in this
  // choice.
  const Case cases[] = {
      {"level 25, 10 000 000 coins: tier 11's fee equals the fifth, tier 10 opens", false, 10000000, 25, 10},
      {"coins exactly five times tier 3's fee: the next lower tier", false, 2500, 30, 2},
      {"level 20, 20 000 000 coins: tier 11 although its lock level is 25", false, 20000000, 20, 11},
      {"a rich player held back by the start gates", false, 2000000000, 12, 6},
      {"no coins: tier 1", false, 0, 50, 1},
      {"1000 coins: tier 2's fee equals the fifth, tier 1 opens", false, 1000, 1, 1},
      {"tournament, level 12 and plenty of coins: the top tier", true, 2000000000, 12, 8},
      {"tournament, coins exactly five times tier 2's fee", true, 2500, 12, 1},
      {"tournament, level 9: tier 5 at most", true, 2000000000, 9, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(StakeTables::StartingTier(c.tournament, c.coins, c.level), c.tier) << c.what;
}

TEST(StakeTables, LockLevels) {
  struct Case {
    const char* what;
    bool tournament;
    int n;
    int32_t level;
    bool playable;
  };
  // The numbers outside a mode are tried at level 500, above the highest lock level of 100, so
  // only the range check can refuse them.
  const Case cases[] = {
      {"a new player (level 1) and tournament tier 1", true, 1, 1, true},
      {"a level-0 player and tournament tier 1", true, 1, 0, false},
      {"tier 11 at level 20", false, 11, 20, false},
      {"tier 11 at level 25", false, 11, 25, true},
      {"tier 1 at level 0", false, 1, 0, true},
      {"tier 18 at level 99", false, 18, 99, false},
      {"tier 18 at level 100", false, 18, 100, true},
      {"a card number 0", false, 0, 500, false},
      {"card 19 of the one-against-one carousel", false, 19, 500, false},
      {"card 9 of the tournament carousel", true, 9, 500, false},
  };
  for (const Case& c : cases) EXPECT_EQ(StakeTables::IsPlayable(c.tournament, c.n, c.level), c.playable) << c.what;
}

TEST(StakeTables, FeesOnlyForTiersInRange) {
  EXPECT_EQ(StakeTables::Fee(false, 1), 50);
  EXPECT_EQ(StakeTables::Fee(false, 18), 100000000);
  EXPECT_EQ(StakeTables::Fee(true, 8), 250000);
  // Tier 9 exists one against one but not in tournaments, so the limit has to follow the mode.
  EXPECT_FALSE(StakeTables::Fee(true, 9));
  EXPECT_FALSE(StakeTables::Fee(true, 0));
  EXPECT_FALSE(StakeTables::Fee(false, 19));
  EXPECT_FALSE(StakeTables::Fee(false, -1));
}

TEST(StakeTables, ComputerLevelByTier) {
  EXPECT_EQ(StakeTables::ComputerLevelAtStart(7), AI_LEVEL::HIGH_LEVEL);
  EXPECT_EQ(StakeTables::ComputerLevelAtStart(6), AI_LEVEL::MEDIUM_LEVEL);
  EXPECT_EQ(StakeTables::ComputerLevelAtStart(2), AI_LEVEL::LOW_LEVEL);
  EXPECT_EQ(StakeTables::ComputerLevelAtStart(18), AI_LEVEL::HIGH_LEVEL);
  EXPECT_FALSE(StakeTables::ComputerLevelAtStart(19));
  EXPECT_EQ(StakeTables::ComputerLevelOnReply(9), AI_LEVEL::HIGH_LEVEL);
  // The start gives tier 12 a level, while the reply gives nothing from tier 10 on.
  EXPECT_FALSE(StakeTables::ComputerLevelOnReply(12)) << "tier 12 keeps the level set at the start";
}

}  // namespace
}  // namespace pool
