/*
 * Checks the shop catalogue's loaders and price texts against numbers written out here. Each list
 * test loads into fresh vectors and compares counts, sample items and rules that hold across a
 * whole list, while the cue panel and effect tests read the catalogue's own tables. The last two
 * tests need no list: they set a price on a default item and look at the affordability answer or
 * the text. Items are named by their position, so inserting one in the middle of a list shifts the
 * expectations.
 */
#include "shop/items/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

namespace pool {
namespace {

TEST(Catalogue, ListsHoldEveryItemInNumberOrder) {
  std::vector<TableItem> cues, avatars, frames, colors, patterns;
  std::array<int32_t, 9> tournamentCue{};
  int32_t cueCn = -5;
  LoadCueList(cues, tournamentCue, cueCn);
  LoadAvatarList(avatars);
  LoadTableSegList(frames);
  LoadTableColorList(colors);
  LoadTablePatternList(patterns);
  EXPECT_EQ(cues.size(), 50u);
  EXPECT_EQ(avatars.size(), 41u);
  EXPECT_EQ(frames.size(), 21u);
  EXPECT_EQ(colors.size(), 15u);
  EXPECT_EQ(patterns.size(), 15u);

  // The item is a reference into the vectors above, so they must not be reloaded or resized once
  // the rows are built.
  struct Row {
    const char* what;
    const TableItem& item;
    const char* icon;
    const char* file;
    // 64 bits, because the dearest cue costs 10000000000 and a 32-bit field ends at 2147483647.
    int64_t price;
    PRICE_TYPE type;
    PURCHASE_MODE mode;
  };
  // Position and file name are separate things: cue 0 uses file 23 and frame 0 uses file 19.
  // Sorting a list by file name would therefore change which item an id means.
  const Row rows[] = {
      {"first cue", cues[0], "0", "23", 950, PRICE_TYPE::COIN, PURCHASE_MODE::SHOULDBUY},
      {"a prize cue", cues[2], "0", "NewYork", 0, PRICE_TYPE::COIN, PURCHASE_MODE::TOURNAMENT},
      {"the cash-priced coin cue", cues[37], "0", "12", 100000000, PRICE_TYPE::COIN, PURCHASE_MODE::SHOULDBUY},
      {"the dearest cue", cues[48], "0", "62", 10000000000, PRICE_TYPE::COIN, PURCHASE_MODE::SHOULDBUY},
      {"last cue", cues[49], "0", "65", 200, PRICE_TYPE::CASH, PURCHASE_MODE::SHOULDBUY},
      {"avatar 3", avatars[3], "0", "3", 8, PRICE_TYPE::CASH, PURCHASE_MODE::SHOULDBUY},
      {"avatar 40", avatars[40], "0", "40", 19000, PRICE_TYPE::COIN, PURCHASE_MODE::SHOULDBUY},
      {"frame 0", frames[0], "19", "19", 2000, PRICE_TYPE::COIN, PURCHASE_MODE::SHOULDBUY},
      {"frame 20", frames[20], "16", "16", 50, PRICE_TYPE::CASH, PURCHASE_MODE::SHOULDBUY},
      {"colour 0 is file 1", colors[0], "1", "1", 50000, PRICE_TYPE::COIN, PURCHASE_MODE::SHOULDBUY},
      {"the standard cloth starts owned", colors[1], "2", "2", 3000, PRICE_TYPE::COIN, PURCHASE_MODE::BOUGHT},
      {"colour 14", colors[14], "15", "15", 25, PRICE_TYPE::CASH, PURCHASE_MODE::SHOULDBUY},
      {"pattern 0", patterns[0], "Jocker", "jocker", 10, PRICE_TYPE::CASH, PURCHASE_MODE::SHOULDBUY},
      {"pattern 14", patterns[14], "Dragons", "dragons", 130000, PRICE_TYPE::COIN, PURCHASE_MODE::SHOULDBUY},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.item.iconName, r.icon) << r.what;
    EXPECT_EQ(r.item.fileName, r.file) << r.what;
    EXPECT_EQ(r.item.price, r.price) << r.what;
    EXPECT_EQ(r.item.price_type, r.type) << r.what;
    EXPECT_EQ(r.item.purchase_mode, r.mode) << r.what;
  }
  // Avatars are the plain case, position equal to file name; colours count their files from 1, so
  // position 14 is file 15.
  for (size_t i = 0; i < avatars.size(); ++i) EXPECT_EQ(avatars[i].fileName, std::to_string(i));
  for (size_t i = 0; i < colors.size(); ++i) EXPECT_EQ(colors[i].fileName, std::to_string(i + 1));
}

TEST(Catalogue, OnlyPrizeCuesAndTheStandardClothStartOutsideTheShop) {
  std::vector<TableItem> cues, avatars, frames, colors, patterns;
  std::array<int32_t, 9> tournamentCue{};
  int32_t cueCn = 0;
  LoadCueList(cues, tournamentCue, cueCn);
  LoadAvatarList(avatars);
  LoadTableSegList(frames);
  LoadTableColorList(colors);
  LoadTablePatternList(patterns);
  for (size_t i = 0; i < cues.size(); ++i) {
    const bool prize = cues[i].purchase_mode == PURCHASE_MODE::TOURNAMENT;
    // Comparing two booleans tests both directions: a prize cue outside the tournament panel
    // fails, and so does a tournament cue that is on sale.
    EXPECT_EQ(prize, catalogue::CueCategory(static_cast<int32_t>(i)) == CueTypes::tournament) << i;
    if (prize) EXPECT_EQ(cues[i].price, 0) << i;
    else EXPECT_GT(cues[i].price, 0) << i;
    if (!prize) EXPECT_EQ(cues[i].purchase_mode, PURCHASE_MODE::SHOULDBUY) << i;
  }
  // Colours are left out here because position 1 starts as BOUGHT; they get their own loop below.
  for (auto* list : {&avatars, &frames, &patterns}) {
    for (const TableItem& item : *list) EXPECT_EQ(item.purchase_mode, PURCHASE_MODE::SHOULDBUY);
  }
  for (size_t i = 0; i < colors.size(); ++i) {
    EXPECT_EQ(colors[i].purchase_mode, i == 1 ? PURCHASE_MODE::BOUGHT : PURCHASE_MODE::SHOULDBUY) << i;
  }
}

TEST(Catalogue, TournamentCueRegisterStartsAgainOnEveryLoad) {
  std::vector<TableItem> cues;
  std::array<int32_t, 9> tournamentCue{};
  // Starts at a wrong count on purpose, and the second pass starts from the 8 left by the first.
  // Both must end the same, so the loader may not carry on from the value it is given.
  int32_t cueCn = 3;
  for (int pass = 0; pass < 2; ++pass) {
    LoadCueList(cues, tournamentCue, cueCn);
    EXPECT_EQ(cueCn, 8) << pass;
    // Slot 0 stays 0 and the eight prize cues fill slots 1 to 8, which is why the count ends at 8
    // in an array of nine. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(tournamentCue, (std::array<int32_t, 9>{0, 2, 7, 19, 26, 35, 41, 45, 47})) << pass;
    // Still 50 after the second pass, so a load replaces the list instead of appending to it.
    EXPECT_EQ(cues.size(), 50u) << pass;
  }
}

TEST(Catalogue, CueCategoriesPartitionTheCues) {
  struct Case {
    CueTypes type;
    std::vector<int32_t> numbers;
  };
  const Case cases[] = {
      {CueTypes::classic, {0, 5, 6, 12, 14, 16, 20, 30, 44, 46, 48}},
      {CueTypes::premium, {1, 3, 4, 8, 9, 10, 11, 13, 15, 17, 18, 21, 22, 23, 24, 25, 27, 29, 31, 32, 33, 34, 37, 38}},
      {CueTypes::tournament, {2, 7, 19, 26, 35, 41, 45, 47}},
      {CueTypes::radient, {28, 36, 39, 40, 42, 43, 49}},
  };
  // A multiset keeps duplicates. The four panels hold 11 + 24 + 8 + 7 = 50 numbers, and the set of
  // them must also have 50, so no cue is repeated and none is left out.
  std::multiset<int32_t> all;
  for (const Case& c : cases) {
    const auto numbers = catalogue::CueNumbers(c.type);
    EXPECT_EQ(std::vector<int32_t>(numbers.begin(), numbers.end()), c.numbers);
    for (int32_t n : numbers) {
      all.insert(n);
      EXPECT_EQ(catalogue::CueCategory(n), c.type) << n;
    }
  }
  EXPECT_EQ(all.size(), 50u);
  EXPECT_EQ(std::set<int32_t>(all.begin(), all.end()).size(), 50u);  // each cue in exactly one panel
}

TEST(Catalogue, EffectCuesAreTheRadientOnesAndZeus) {
  std::set<int32_t> flagged;
  for (size_t i = 0; i < catalogue::Cues().size(); ++i) {
    if (catalogue::Cues()[i].effect) flagged.insert(static_cast<int32_t>(i));
  }
  EXPECT_EQ(flagged, std::set<int32_t>(catalogue::kEffectCues.begin(), catalogue::kEffectCues.end()));
  // The seven radient cues plus 48, which is sold in the classic panel; the effect flag thus can't
  // be derived from the category alone.
  EXPECT_EQ(flagged, (std::set<int32_t>{28, 36, 39, 40, 42, 43, 48, 49}));
  EXPECT_EQ(catalogue::CueCategory(48), CueTypes::classic);
}

TEST(Catalogue, CanBeBuyComparesTheItemsOwnCurrency) {
  struct Case {
    const char* what;
    int64_t price;
    PRICE_TYPE type;
    int32_t coins, cash;
    bool ok;
  };
  const Case cases[] = {
      {"coins exactly the price", 950, PRICE_TYPE::COIN, 950, 0, true},
      {"one coin short", 950, PRICE_TYPE::COIN, 949, 1000, false},
      {"cash exactly the price", 8, PRICE_TYPE::CASH, 0, 8, true},
      {"cash short while coins abound", 8, PRICE_TYPE::CASH, INT32_MAX, 7, false},
      {"the dearest cue with every coin a balance can hold", 10000000000, PRICE_TYPE::COIN, INT32_MAX, INT32_MAX,
       false},
      {"a prize cue's price of 0", 0, PRICE_TYPE::COIN, 0, 0, true},
  };
  for (const Case& c : cases) {
    TableItem item;
    item.price = c.price;
    item.price_type = c.type;
    // Collects every call of the callback, so the check covers how often it runs as well as the
    // currency: once when short, not at all when the item is affordable.
    std::vector<PRICE_TYPE> shortOf;
    EXPECT_EQ(item.CanBeBuy(c.coins, c.cash, [&](PRICE_TYPE t) { shortOf.push_back(t); }), c.ok) << c.what;
    EXPECT_EQ(shortOf, c.ok ? std::vector<PRICE_TYPE>{} : std::vector<PRICE_TYPE>{c.type}) << c.what;
  }
}

TEST(Catalogue, PriceTexts) {
  struct Case {
    int64_t price;
    const char* text;
  };
  // The short text drops the remainder: 1500 reads "1K" here, while the table and avatar texts
  // below give "1.5K".
  const Case shortTexts[] = {{950, "950"},        {7000, "7K"},         {1500, "1K"},        {1000000, "1M"},
                             {5000000, "5M"},     {100000000, "100M"},  {1000000000, "1B"},  {10000000000, "10B"},
                             {8, "8"},            {0, "0"}};
  for (const Case& c : shortTexts) EXPECT_EQ(ShortPriceText(c.price), c.text) << c.price;

  TableItem coins, cash;
  coins.price_type = PRICE_TYPE::COIN;
  cash.price_type = PRICE_TYPE::CASH;
  struct ItemCase {
    const char* what;
    // Refers to one of the two items above, whose price is overwritten for each row; only the
    // currency is fixed beforehand.
    TableItem& item;
    int64_t price;
    const char* table;
    const char* avatar;
  };
  // Cash texts end in spaces, one for the table and two for the avatar, and the comparison is
  // exact, so trimming them would fail.
  const ItemCase items[] = {
      {"frame 0", coins, 2000, "2K", "2K"},
      {"pattern 1, half a thousand over", coins, 1500, "1.5K", "1.5K"},
      {"frame 10", coins, 35000, "35K", "35K"},
      {"avatar 14", coins, 150000, "150K", "150K"},
      {"colour 3", cash, 5, "5 ", "5  "},
      {"avatar 3", cash, 8, "8 ", "8  "},
  };
  for (const ItemCase& c : items) {
    c.item.price = c.price;
    EXPECT_EQ(TablePriceText(c.item), c.table) << c.what;
    EXPECT_EQ(AvatarPriceText(c.item), c.avatar) << c.what;
  }
}

}  // namespace
}  // namespace pool
