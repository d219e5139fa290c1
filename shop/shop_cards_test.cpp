/*
 * Checks the card rules with tables of inputs and expected looks, one test per rule or group of
 * related rules. Each loop feeds its rows to the functions and streams the row's name or input
 * into the failure message, so a broken row can be found without a debugger.
 */
#include "shop/shop_cards.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

// The default price is above 0, so a row must pass 0 itself to describe a prize cue.
TableItem Item(PURCHASE_MODE mode, int64_t price = 10) {
  TableItem item;
  item.purchase_mode = mode;
  item.price = price;
  return item;
}

TEST(ShopCards, CueCardsAndTheCarouselByMode) {
  using M = PURCHASE_MODE;
  struct Case {
    const char* what;
    TableItem cue;
    CueCardLook card, carousel;
  };
  // Card and carousel expectations differ only in the "in use" row, where the carousel drops the
  // price.
  const Case cases[] = {
      {"for sale", Item(M::SHOULDBUY), {M::SHOULDBUY, true, false}, {M::SHOULDBUY, true, false}},
      {"owned", Item(M::BOUGHT), {M::BOUGHT, true, false}, {M::BOUGHT, true, false}},
      {"a won prize cue", Item(M::BOUGHT, 0), {M::BOUGHT, false, false}, {M::BOUGHT, false, false}},
      {"in use", Item(M::USING), {M::USING, true, false}, {M::USING, false, false}},
      {"a prize cue not yet won", Item(M::TOURNAMENT, 0), {M::TOURNAMENT, false, true}, {M::TOURNAMENT, false, true}},
  };
  for (const Case& c : cases) {
    // Runs both functions on the same cue, so a change to CueCardFor that leaks into the carousel
    // shows up here as well.
    for (auto [look, want] : {std::pair{CueCardFor(c.cue), c.card}, std::pair{CarouselFor(c.cue), c.carousel}}) {
      EXPECT_EQ(look.button, want.button) << c.what;
      EXPECT_EQ(look.price, want.price) << c.what;
      EXPECT_EQ(look.tournamentLabel, want.tournamentLabel) << c.what;
    }
  }
}

TEST(ShopCards, AvatarFrameAndPriceAreaByMode) {
  using M = PURCHASE_MODE;
  struct Case {
    M mode;
    ItemCardLook avatar, frame, area;
  };
  // The TOURNAMENT row is where the three functions part: the avatar keeps its template, the frame
  // passes the mode on to the button, and the price area falls back to a use button.
  const Case cases[] = {
      {M::SHOULDBUY, {M::SHOULDBUY, true, 0.5f, false}, {M::SHOULDBUY, true, 0.5f, false}, {M::SHOULDBUY, true, 0.5f, false}},
      {M::BOUGHT, {M::BOUGHT, false, 0.5f, false}, {M::BOUGHT, false, 0.5f, false}, {M::BOUGHT, false, 0.5f, false}},
      {M::USING, {M::USING, false, 1, false}, {M::USING, false, 1, false}, {M::USING, false, 1, false}},
      {M::TOURNAMENT, {M::TOURNAMENT, true, 0.5f, true}, {M::TOURNAMENT, false, 0.5f, false}, {M::BOUGHT, false, 0.5f, false}},
  };
  for (const Case& c : cases) {
    const TableItem item = Item(c.mode);
    for (auto [look, want] : {std::pair{AvatarCardFor(item), c.avatar}, std::pair{FrameCardFor(item), c.frame},
                              std::pair{PriceAreaFor(item), c.area}}) {
      EXPECT_EQ(look.button, want.button) << static_cast<int>(c.mode);
      EXPECT_EQ(look.costIcon, want.costIcon) << static_cast<int>(c.mode);
      EXPECT_FLOAT_EQ(look.backAlpha, want.backAlpha) << static_cast<int>(c.mode);
      EXPECT_EQ(look.keepTemplate, want.keepTemplate) << static_cast<int>(c.mode);
    }
  }
}

TEST(ShopCards, TheCarouselWrapsAtBothEnds) {
  // 51 must give 0 just as 50 does, which pins the snap to the start; a remainder would give 1.
  const std::pair<int32_t, int32_t> steps[] = {{50, 0}, {51, 0}, {-1, 49}, {0, 0}, {49, 49}, {17, 17}};
  for (auto [index, shown] : steps) EXPECT_EQ(WrapCueIndex(index, 50), shown) << index;
  EXPECT_EQ(WrapCueIndex(3, 0), 0);
}

TEST(ShopCards, TheMatchShowsTheLocalLookUnlessItIsStandard) {
  using T = Profile::TableInfo;
  struct Case {
    const char* what;
    T mine, theirs, shown;
  };
  // Colour 0 and frame 0 are real choices that must beat the opponent's, so a test for zero or for
  // a positive number in place of the exact standard values would fail here.
  const Case cases[] = {
      {"all standard against a dressed table", {1, -1, -1}, {4, 7, 2}, {4, 7, 2}},
      {"colour 0 is not the standard", {0, -1, -1}, {4, -1, -1}, {0, -1, -1}},
      {"no pattern on either side", {3, 5, -1}, {4, 6, -1}, {3, 5, -1}},
      {"the parts are decided one by one", {1, 3, -1}, {9, 8, 6}, {9, 3, 6}},
      {"an own pattern wins", {1, -1, 0}, {2, 2, 5}, {2, 2, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchTableLook(c.mine, c.theirs), c.shown) << c.what;
}

TEST(ShopCards, OnlyABuiltInAvatarNumberCountsAsWorn) {
  struct Case {
    const char* avatar;
    const char* type;
    int32_t number;
  };
  // With 41 avatars, 40 is the last valid number and 41 the first one refused. "07" parses as 7
  // and is turned down only by the comparison with its decimal text, while "12" of type "f" shows
  // that a valid number is not enough without type "i".
  const Case cases[] = {{"12", "i", 12}, {"0", "i", 0},  {"40", "i", 40}, {"41", "i", -1},
                        {"07", "i", -1}, {"-1", "i", -1}, {"avatar_7", "c", -1}, {"12", "f", -1}, {"", "i", -1}};
  for (const Case& c : cases) {
    Profile p;
    p.avatar = c.avatar;
    p.avatar_type = c.type;
    EXPECT_EQ(WornAvatarNumber(p, 41), c.number) << c.avatar << " " << c.type;
  }
}

}  // namespace
}  // namespace pool
