/*
 * Pins down the defaults of a fresh GlobalInfo, the link from game_type to its five predicates,
 * and what the resets leave behind. Each test builds its own objects, so no state passes between
 * them. The shop tests fill the catalogues by hand with owned and in-use items, and a lambda or a
 * null function takes the place of the cue loader.
 */
#include "server/global_info.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(GlobalInfo, StartsWithItsDefaults) {
  const GlobalInfo info;
  EXPECT_EQ(info.coin, 0);
  EXPECT_EQ(info.cash, 0);
  EXPECT_EQ(info.country, 0);
  EXPECT_FALSE(info.crown);
  EXPECT_EQ(info.bet_index, 1);
  EXPECT_EQ(info.curBet.bet_amount, 0.0f);
  EXPECT_TRUE(info.pBet_List.empty());
  EXPECT_TRUE(info.tBet_List.empty());
  EXPECT_TRUE(info.cue_List.empty());
  // game_type is a plain integer, so the default is compared with the code of GameType::None.
  EXPECT_EQ(info.game_type, -1);
  EXPECT_FALSE(info.ai_loaded);
  EXPECT_EQ(info.boosts, (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(info.practiceBoosts, (std::array<int32_t, 4>{1, 1, 1, 1}));
  for (bool earned : info.trophyList) EXPECT_FALSE(earned);
  EXPECT_EQ(info.trophyList.size(), 16u);
  EXPECT_EQ(info.aiMinId, 0);
  EXPECT_EQ(info.aiMaxId, 0);
  EXPECT_EQ(info.metaShowInterval, 24);
  EXPECT_EQ(info.tournamentCue, (std::array<int32_t, 9>{}));
  EXPECT_FALSE(info.showGuideLines);
  EXPECT_EQ(info.myProfile.cue_id, -1);
  EXPECT_EQ(info.opponentProfile.avatar, "1");
}

// One row per GameType value. The flags stand in the order of the codes 0 to 4, so a row has at
// most one true, and the None row has none.
struct PredicateCase { GameType type; bool p1v1, tournament, guest, friendMatch, chart; };

TEST(GlobalInfo, GameTypePredicates) {
  const PredicateCase cases[] = {
      {GameType::None, false, false, false, false, false},
      {GameType::Player1Vs1, true, false, false, false, false},
      {GameType::Tournament, false, true, false, false, false},
      {GameType::PlayAsGuest, false, false, true, false, false},
      {GameType::FriendMatch, false, false, false, true, false},
      {GameType::TournamentChart, false, false, false, false, true},
  };
  for (const PredicateCase& c : cases) {
    GlobalInfo info;
    info.game_type = static_cast<int32_t>(c.type);
    // Adds the code to a failure message, since all rows run through the same five checks.
    SCOPED_TRACE(info.game_type);
    EXPECT_EQ(info.IsPlay1vs1(), c.p1v1);
    EXPECT_EQ(info.IsTournament(), c.tournament);
    EXPECT_EQ(info.IsPlayGuest(), c.guest);
    EXPECT_EQ(info.IsFriendMatch(), c.friendMatch);
    EXPECT_EQ(info.IsTournamentChart(), c.chart);
  }
}

TEST(GlobalInfo, ResetPracticeBoostsGivesOneOfEach) {
  GlobalInfo info;
  info.practiceBoosts = {0, 3, 0, 2};
  info.ResetPracticeBoosts();
  EXPECT_EQ(info.practiceBoosts, (std::array<int32_t, 4>{1, 1, 1, 1}));
}

std::vector<TableItem> Items(size_t n, PURCHASE_MODE mode) {
  std::vector<TableItem> items(n);
  for (TableItem& item : items) item.purchase_mode = mode;
  return items;
}

TEST(GlobalInfo, ResetShopItemsLeavesOnlyTheStandardClothOwned) {
  GlobalInfo info;
  info.tableseg_List = Items(21, PURCHASE_MODE::USING);
  info.tablecolor_List = Items(15, PURCHASE_MODE::BOUGHT);
  // An item in use must go back on sale just like a bought one.
  info.tablecolor_List[4].purchase_mode = PURCHASE_MODE::USING;
  info.tablepattern_List = Items(15, PURCHASE_MODE::BOUGHT);
  info.avatar_List = Items(41, PURCHASE_MODE::USING);
  info.cue_List = Items(50, PURCHASE_MODE::BOUGHT);
  info.cue_List.push_back(TableItem{});  // anything beyond the catalogue goes too

  int loads = 0;
  // Called in the middle of the reset, before the avatars. The TOURNAMENT mode given to cue 2 must
  // survive, which shows that no later step rewrites the cues.
  info.ResetShopItems([&](GlobalInfo& g) {
    ++loads;
    EXPECT_TRUE(g.cue_List.empty()) << "the loader starts from an empty list";
    g.cue_List = Items(50, PURCHASE_MODE::SHOULDBUY);
    g.cue_List[2].purchase_mode = PURCHASE_MODE::TOURNAMENT;
  });

  EXPECT_EQ(loads, 1);
  ASSERT_EQ(info.cue_List.size(), 50u);
  EXPECT_EQ(info.cue_List[2].purchase_mode, PURCHASE_MODE::TOURNAMENT);
  for (const auto* list : {&info.tableseg_List, &info.tablepattern_List, &info.avatar_List})
    for (const TableItem& item : *list) EXPECT_EQ(item.purchase_mode, PURCHASE_MODE::SHOULDBUY);
  for (size_t i = 0; i < info.tablecolor_List.size(); ++i)
    EXPECT_EQ(info.tablecolor_List[i].purchase_mode, i == 1 ? PURCHASE_MODE::BOUGHT : PURCHASE_MODE::SHOULDBUY) << i;
}

TEST(GlobalInfo, ResetShopItemsCopesWithEmptyCatalogues) {
  GlobalInfo info;
  // nullptr becomes an empty std::function, which the cue reset skips; the empty cloth list stops
  // at the size check before entry 1 is touched.
  info.ResetShopItems(nullptr);
  EXPECT_TRUE(info.cue_List.empty());
  EXPECT_TRUE(info.tablecolor_List.empty());
}

}  // namespace
}  // namespace pool
