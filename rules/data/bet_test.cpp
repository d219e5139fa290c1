/*
 * Compares the two stake tables that the loaders append to a caller's vector with copies of their
 * rows kept here. The two table tests load a list and pass it to ExpectTable with the expected
 * rows. Further tests check the ratio of prize to fee, that loading appends, and the values of a
 * default Bet. A change to a tier in the real table therefore needs the same change in the rows
 * below.
 */
#include "rules/data/bet.h"

#include <gtest/gtest.h>

#include <vector>

namespace pool {
namespace {

// The amounts are floats filled from integer literals in braces, so a literal that float cannot
// hold exactly would not compile. 600000000 fits because it is 1171875 times 512.
struct TierRow {
  int tier;
  float fee, prize;
  const char* rules;
  bool call8Ball, callAllShots, call9Ball;
};

// Text and flags are separate data and neither can be derived from the other: tier 2 reads
// "Standard" and has all three flags set. The text must match to the character, including the two
// blanks in tier 14.
const TierRow kPlayTiers[] = {
    {1, 50, 100, "Standard", false, false, false},
    {2, 200, 400, "Standard", true, true, true},
    {3, 500, 1000, "Call pocket on 8 ball", true, false, false},
    {4, 2000, 4000, "Call pocket on 8 ball", true, false, false},
    {5, 5000, 10000, "Call pocket on All Shots", true, true, false},
    {6, 10000, 20000, "Call pocket on All Shots", true, true, false},
    {7, 50000, 100000, "Call pocket on 8 ball", true, false, false},
    {8, 150000, 300000, "Call pocket on All Shots", true, false, false},
    {9, 500000, 1000000, "Call pocket on All Shots", true, true, false},
    {10, 1000000, 2000000, "Cushion Shot on 8 Ball", true, false, false},
    {11, 2000000, 4000000, "Cushion Shot on 8 Ball", true, false, false},
    {12, 5000000, 10000000, "Call pocket on All Shots", true, true, true},
    {13, 8000000, 16000000, "No Guidelines, Call Pocket on 8 Ball", true, false, true},
    {14, 10000000, 20000000, "No Guidelines, Call Pocket on  8 Ball", true, false, true},
    {15, 20000000, 400000000, "No Guidelines, Call Pocket on All Shots", true, true, true},
    {16, 30000000, 600000000, "No Guidelines, Call Pocket on All Shots", true, true, true},
    {17, 50000000, 100000000, "No Guidelines, Call Pocket on Cushion Shot on 8 Ball", true, true, true},
    {18, 100000000, 200000000, "No Guidelines, Call Pocket on Cushion Shot on 8 Ball", true, true, true},
};

const TierRow kTournamentTiers[] = {
    {1, 200, 1000, "Call pocket on 8 ball", true, false, false},
    {2, 500, 2500, "Call pocket on 8 ball", true, false, false},
    {3, 2000, 10000, "Call pocket on 8 ball", true, false, false},
    {4, 5000, 25000, "Call pocket on All Shots", true, true, false},
    {5, 10000, 50000, "Call pocket on All Shots", true, true, false},
    {6, 50000, 250000, "Call pocket on All Shots", true, true, false},
    {7, 100000, 500000, "No Guidelines, Call Pocket on 8 Ball", true, false, false},
    {8, 250000, 1000000, "No Guidelines, Call Pocket on All Shots", true, true, false},
};

void ExpectTable(const std::vector<Bet>& list, const TierRow* rows, size_t count) {
  // Must come before the loop, which indexes the list by tier number. A failed ASSERT leaves this
  // helper but not the test that called it.
  ASSERT_EQ(list.size(), count);
  for (size_t i = 0; i < count; ++i) {
    const TierRow& row = rows[i];
    // Tiers count from 1 and the list from 0, so tier 15 is read from list[14].
    const Bet& bet = list[static_cast<size_t>(row.tier - 1)];
    SCOPED_TRACE(row.tier);
    EXPECT_EQ(bet.bet_amount, row.fee);
    EXPECT_EQ(bet.prize_amount, row.prize);
    EXPECT_EQ(bet.rules, row.rules);
    EXPECT_EQ(bet.call8Ball, row.call8Ball);
    EXPECT_EQ(bet.callAllShots, row.callAllShots);
    EXPECT_EQ(bet.call9Ball, row.call9Ball);
  }
}

TEST(StakeTiers, OrdinaryTableHasItsEighteenRowsAsPrinted) {
  std::vector<Bet> list;
  LoadPlayGameBets(list);
  ExpectTable(list, kPlayTiers, std::size(kPlayTiers));
}

TEST(StakeTiers, TournamentTableHasItsEightRowsAsPrinted) {
  std::vector<Bet> list;
  LoadTournamentBets(list);
  ExpectTable(list, kTournamentTiers, std::size(kTournamentTiers));
  // Five times the fee, except the last tier, which pays 1,000,000 for 250,000.
  for (size_t i = 0; i + 1 < list.size(); ++i) EXPECT_EQ(list[i].prize_amount, 5 * list[i].bet_amount) << i;
}

TEST(StakeTiers, LoadingAppendsAfterWhatTheListHolds) {
  // One default entry stands in front, so 18 loaded rows make 19 and tier 1 lands at index 1. A
  // loader that cleared the list would give 18.
  std::vector<Bet> list(1);
  LoadPlayGameBets(list);
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(list[0].rules, "");
  EXPECT_EQ(list[1].bet_amount, 50.0f);
}

TEST(StakeTiers, PrizesAreTwiceTheFeeButTwentyTimesOnTiersFifteenAndSixteen) {
  std::vector<Bet> list;
  LoadPlayGameBets(list);
  for (size_t i = 0; i < list.size(); ++i) {
    const int tier = static_cast<int>(i) + 1;
    // Tier 14 pays 2 times 10,000,000, tier 15 pays 20 times 20,000,000, which is 400,000,000.
    const float factor = (tier == 15 || tier == 16) ? 20.0f : 2.0f;
    EXPECT_EQ(list[i].prize_amount, factor * list[i].bet_amount) << "tier " << tier;
  }
}

TEST(StakeTiers, DefaultTierIsEmpty) {
  const Bet bet;
  EXPECT_EQ(bet.bet_amount, 0.0f);
  EXPECT_EQ(bet.prize_amount, 0.0f);
  EXPECT_EQ(bet.rules, "");
  EXPECT_FALSE(bet.call8Ball || bet.callAllShots || bet.call9Ball);
}

}  // namespace
}  // namespace pool
