/*
 * Pins the price lists to known values and checks the limits of each numbering. Tiers are tested
 * from 1 and items from 0, with selected rows compared exactly and whole catalogues then swept for
 * general rules. The item checks read the game's real tables, so a change to those tables can fail
 * them too.
 */
#include "poolserver/catalogue.h"

#include <gtest/gtest.h>

namespace pool::poolserver {
namespace {

TEST(Catalogue, StakeTiers) {
  struct Case {
    int tier;
    int64_t fee, prize;
  };
  const Case match[] = {{1, 50, 100},           {2, 200, 400},           {8, 150000, 300000},
                        {15, 20000000, 400000000}, {16, 30000000, 600000000}, {18, 100000000, 200000000}};
  for (const Case& c : match) {
    // ASSERT ends the test on an empty result, before the lines below dereference it.
    ASSERT_TRUE(MatchTier(c.tier)) << c.tier;
    EXPECT_EQ(MatchTier(c.tier)->fee, c.fee) << c.tier;
    EXPECT_EQ(MatchTier(c.tier)->prize, c.prize) << c.tier;
  }
  // Numbers just outside 1 to 18, to catch an off-by-one in the shift to array indexes.
  EXPECT_FALSE(MatchTier(0));
  EXPECT_FALSE(MatchTier(19));
  for (int t = 1; t <= 7; ++t) EXPECT_EQ(TournamentTier(t)->prize, 5 * TournamentTier(t)->fee) << t;
  EXPECT_EQ(TournamentTier(1)->fee, 200);
  // The last tier pays what the stake card shows, four times its fee.
  EXPECT_EQ(TournamentTier(8)->fee, 250000);
  EXPECT_EQ(TournamentTier(8)->prize, 1000000);
  EXPECT_FALSE(TournamentTier(9));
}

TEST(Catalogue, ItemsByNumber) {
  struct Case {
    Catalogue catalogue;
    int number;
    int64_t price;
    Currency currency;
    bool tournament;
  };
  // The rows mix both currencies and include a prize cue priced 0. Cue 48 costs 10000000000, more
  // than 32 bits hold, so it also guards the 64-bit price.
  const Case cases[] = {
      {Catalogue::Cue, 0, 950, Currency::Coin, false},       {Catalogue::Cue, 2, 0, Currency::Coin, true},
      {Catalogue::Cue, 37, 100000000, Currency::Coin, false}, {Catalogue::Cue, 48, 10000000000, Currency::Coin, false},
      {Catalogue::Cue, 49, 200, Currency::Cash, false},       {Catalogue::Avatar, 40, 19000, Currency::Coin, false},
      {Catalogue::Avatar, 35, 200, Currency::Cash, false},    {Catalogue::Frame, 20, 50, Currency::Cash, false},
      {Catalogue::Frame, 4, 10000, Currency::Coin, false},    {Catalogue::Color, 1, 3000, Currency::Coin, false},
      {Catalogue::Color, 14, 25, Currency::Cash, false},      {Catalogue::Pattern, 14, 130000, Currency::Coin, false},
  };
  for (const Case& c : cases) {
    auto item = Item(c.catalogue, c.number);
    ASSERT_TRUE(item) << CatalogueName(c.catalogue) << " " << c.number;
    EXPECT_EQ(item->price, c.price) << CatalogueName(c.catalogue) << " " << c.number;
    EXPECT_EQ(item->currency, c.currency) << CatalogueName(c.catalogue) << " " << c.number;
    EXPECT_EQ(item->tournament_only, c.tournament) << CatalogueName(c.catalogue) << " " << c.number;
  }
  // Every cue but the eight tournament prizes has a price.
  int prizes = 0;
  for (int n = 0; n < CatalogueSize(Catalogue::Cue); ++n) {
    if (Item(Catalogue::Cue, n)->tournament_only) {
      ++prizes;
    } else {
      EXPECT_GT(Item(Catalogue::Cue, n)->price, 0) << n;
    }
  }
  EXPECT_EQ(prizes, 8);
  // Ties the two lookups together: the number TournamentCue returns must work as an item number in
  // the cue catalogue.
  for (int t = 1; t <= 8; ++t) EXPECT_TRUE(Item(Catalogue::Cue, *TournamentCue(t))->tournament_only) << t;
  // Cue is left out because its prize cues may cost 0, which the price check would reject.
  for (Catalogue c : {Catalogue::Avatar, Catalogue::Frame, Catalogue::Color, Catalogue::Pattern}) {
    for (int n = 0; n < CatalogueSize(c); ++n) EXPECT_GT(Item(c, n)->price, 0) << CatalogueName(c) << " " << n;
    // The size itself is the first number past the end, as items count from 0.
    EXPECT_FALSE(Item(c, CatalogueSize(c)));
    EXPECT_EQ(CatalogueByName(CatalogueName(c)), c);
  }
  EXPECT_FALSE(CatalogueByName("tables"));
  // Adds 3 + 2 + 2 + 3, so a change that keeps the total at 10 would pass.
  EXPECT_EQ(*BoostPrice(0) + *BoostPrice(1) + *BoostPrice(2) + *BoostPrice(3), 10);
  EXPECT_FALSE(BoostPrice(4));
}

}  // namespace
}  // namespace pool::poolserver
