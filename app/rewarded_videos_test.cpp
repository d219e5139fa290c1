/*
 * Checks what the lobby shows around its videos without loading any: the coin texts with the
 * offer-wall button, and the counter of views left. The tests put values where the components read
 * them (profile, promotion record, preferences), refresh the component by hand and then look at
 * its widgets.
 */
#include "app/rewarded_videos.h"

#include <gtest/gtest.h>

#include "app/default_value_for_game.h"
#include "app/get_links_from_web.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"

namespace pool {
namespace {

// The table's rows show that the wall needs a loader, a record marked as used, and at least one of
// the two platform flags at "1".
TEST(ShowRewardText, TheOfferWallFollowsThePromotionRecordAndTheCoinsTheLanguage) {
  struct Case {
    const char* what;
    bool loader, used;
    const char* android;
    const char* ios;
    bool shown;
  } const cases[] = {
      {"no promotion loader", false, false, "", "", false},
      {"no record yet", true, false, "1", "1", false},
      {"the Android flag", true, true, "1", "0", true},
      {"the iOS flag", true, true, "0", "1", true},
      {"both off", true, true, "0", "", false},
  };
  for (const Case& c : cases) {
    Engine engine;
    // An empty sink keeps the engine's log lines out of the test output.
    engine.log().SetSink([](LogLevel, const std::string&) {});
    // The language is fixed before the refresh because the caption expected below is English.
    text::SetCurrentLanguage(engine.prefs(), "English (United States)");
    engine.Context<GlobalInfo>().myProfile.level = 1;
    if (c.loader) {
      GetLinksFromWeb& links = engine.CreateObject("Links").Add<GetLinksFromWeb>();
      // Both flags are "1" in the "no record yet" row, so that row fails if the flags are read
      // without looking at `used`.
      links.used = c.used;
      links._promotions.offerWall = c.android;
      links._promotions.ios_OfferWall = c.ios;
    }
    SceneObject& o = engine.CreateObject("Texts");
    ShowRewardText& texts = o.Add<ShowRewardText>();
    texts.mOfferWallGameObject = &engine.CreateObject("Wall", &o);
    texts.rewardButtonText = &engine.CreateObject("Number", &o).Add<Text>();
    texts.mWatchVideCoinsButtonText = &engine.CreateObject("Words", &o).Add<Text>();
    texts.Refresh();
    EXPECT_EQ(texts.mOfferWallGameObject->activeFlag(), c.shown) << c.what;
    // The amount comes from the level table itself, so retuning the coins does not break the test;
    // what is checked is the bare number on one text and the worded form on the other.
    const int32_t coins = DefaultValueForGame::GetCoinBasedOnRankLevel(1);
    EXPECT_EQ(texts.rewardButtonText->text, std::to_string(coins)) << c.what;
    EXPECT_EQ(texts.mWatchVideCoinsButtonText->text, std::to_string(coins) + " Coins!") << c.what;
  }
}

TEST(LimitVideoAds, TheCounterShowsTheViewsLeftOrComeBackTomorrow) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  SceneObject& face = engine.CreateObject("Face");
  face.Add<Image>();
  LimitVideoAds& counter = face.Add<LimitVideoAds>();
  counter.enableSprite = "video_on";
  counter.disableSprite = "video_off";
  counter.remainingAdText = &engine.CreateObject("Left").Add<Text>();
  counter.comeBackTomorrow = &engine.CreateObject("Tomorrow");
  counter.activeUi = {&engine.CreateObject("Caption")};
  const std::string key(DefaultValueForGame::prefs_currentLimit);
  // The counter is driven through the stored preference: 3 left must read "3/5".
  engine.prefs().SetInt(key, 3);
  counter.UpdateData();
  EXPECT_EQ(counter.remainingAdText->text, "3/5");
  EXPECT_EQ(face.Get<Image>()->sprite, "video_on");
  EXPECT_FALSE(counter.comeBackTomorrow->activeFlag());
  EXPECT_TRUE(counter.activeUi[0]->activeFlag());
  // The same counter is then taken to zero, which checks that the earlier state is undone: the
  // number and caption go, and the come-back object appears.
  engine.prefs().SetInt(key, 0);
  counter.UpdateData();
  EXPECT_EQ(face.Get<Image>()->sprite, "video_off");
  EXPECT_FALSE(counter.remainingAdText->object().activeFlag());
  EXPECT_TRUE(counter.comeBackTomorrow->activeFlag());
  EXPECT_FALSE(counter.activeUi[0]->activeFlag());
}

}  // namespace
}  // namespace pool
