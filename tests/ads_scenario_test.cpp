// The ads, videos and reminders of a device against a real game server on
// loopback, with the device's wall clock running on the engine clock: the
// lobby's coin video paid five times in a day and then locked until the next
// day, a video that does not load within 25 s, the result screen's video at
// the top stake tier, the interstitial after a practice match, and the five
// start reminders kept at five across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "app/rewarded_videos.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/ui/widgets.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "services/ad_services.h"
#include "services/bbundle.h"
#include "services/bbundle_manager.h"
#include "services/device_clock.h"
#include "shop/timed_gifts.h"
#include "tests/headless_scenario.h"

namespace pool {
namespace {

// 2026-12-28 10:00:00 UTC; the device's zone is UTC.
constexpr int64_t kStart = 1798452000LL * kMicrosPerSecond;
constexpr int64_t kDay = 86400LL * kMicrosPerSecond;

class AdsScenario : public HeadlessScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "ADSKEY1234567", .folderPrefix = "pool_ads_"});
    Boot();
    if (HasFatalFailure()) return;
    Press("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    id_ = info().myProfile.user_id;
  }
  /// The game on a device clock of its own (kStart, plus `jump_`, plus engine time), in English.
  void Boot() {
    HeadlessScenario::Boot(
        [this](Engine& e) {
          DeviceClock& clock = e.Context<DeviceClock>();
          clock.nowUtcMicros = [this, &e] { return kStart + jump_ + e.clock().micros(); };
          clock.utcOffsetSeconds = [](int64_t) { return 0; };
          text::SetCurrentLanguage(e.prefs(), "English (United States)");
        },
        [this](Engine&) {
          ads().SetLoadSeconds(1.0);
          ads().SetVideoSeconds(2.0);
        });
  }
  LocalAds& ads() { return *engine().Context<AdServices>().localAds; }
  /// A press without the shared fixture's checks: some presses here land on a locked button.
  void Press(const std::string& name) {
    SceneObject* o = Object(name);
    ASSERT_NE(o, nullptr) << name;
    o->Get<Button>()->onClick.Invoke();
    Frames(1);
  }
  // Watches the video on the screen to its end and closes it.
  void WatchToTheEnd() {
    ASSERT_TRUE(RunUntil([&] { return ads().showing() != nullptr; })) << "no video came";
    ASSERT_EQ(ads().showing()->format, AdFormat::Rewarded);
    ASSERT_TRUE(RunUntil([&] { return ads().showing()->rewarded; }));
    Press("AdCloseButton");
    Frames(2);
  }
  int32_t Limit() { return engine().prefs().GetInt(std::string(DefaultValueForGame::prefs_currentLimit), -1); }

  int64_t jump_ = 0;
};

TEST_F(AdsScenario, TheFifthCoinVideoOfADayLocksTheButtonAndTheNextDayUnlocksIt) {
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Limit(), 5);
  EXPECT_EQ(Object("remainingAdText")->Get<Text>()->text, "5/5");
  const int32_t perVideo = DefaultValueForGame::GetCoinBasedOnRankLevel(info().myProfile.level);
  EXPECT_EQ(Object("WatchVideoCoins")->FindChild("Label")->Get<Text>()->text, std::to_string(perVideo) + " Coins!");
  const int32_t before = server_->Stored("coin", id_);
  engine().Advance(1.2f);  // the preloaded video is ready
  for (int view = 1; view <= 5; ++view) {
    Press("WatchVideoCoins");
    WatchToTheEnd();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Limit(), 5 - view);
    EXPECT_FALSE(Shown("LoadadObj")) << "the wait popup closed as the video started";
  }
  EXPECT_EQ(server_->Stored("coin", id_), before + 5 * perVideo);
  EXPECT_EQ(info().coin, before + 5 * perVideo);
  EXPECT_TRUE(Shown("comeBackTomorrow"));
  EXPECT_FALSE(Shown("remainingAdText"));
  // The button does nothing more today, also after the lobby loads again.
  Press("WatchVideoCoins");
  engine().Advance(3.0f);
  EXPECT_EQ(ads().showing(), nullptr);
  EXPECT_FALSE(Shown("LoadadObj"));
  engine().LoadScene("MainLobby0");
  Frames(3);
  EXPECT_EQ(Limit(), 0);
  // The next local day the lobby counts five again.
  jump_ += kDay;
  engine().LoadScene("MainLobby0");
  Frames(3);
  EXPECT_EQ(Limit(), 5);
  EXPECT_EQ(Object("remainingAdText")->Get<Text>()->text, "5/5");
  EXPECT_FALSE(Shown("comeBackTomorrow"));
}

TEST_F(AdsScenario, AVideoThatDoesNotLoadWithin25SecondsIsNotAvailable) {
  ads().SetFillRate(0);
  engine().LoadScene("MainLobby0");  // its preloaded video does not fill
  Frames(3);
  engine().Advance(1.5f);
  ads().ScriptFill("corvello-video-coins", false);
  ads().SetLoadSeconds(30);
  ads().SetFillRate(1);
  Press("WatchVideoCoins");
  ASSERT_TRUE(Shown("loadingVideoObj"));
  engine().Advance(24.5f);
  EXPECT_TRUE(Shown("loadingVideoObj"));
  engine().Advance(1.0f);
  EXPECT_TRUE(Shown("videoNotAvailable"));
  EXPECT_FALSE(Shown("loadingVideoObj"));
  engine().Advance(6.0f);
  EXPECT_EQ(ads().showing(), nullptr) << "a load after the wait is never shown";
  EXPECT_EQ(Limit(), 5);
}

TEST_F(AdsScenario, TheResultScreenVideoAtTier18Pays20000AndTheButtonGoes) {
  ASSERT_TRUE(Settle());
  info().bet_index = 18;
  AddMatchAds(engine());
  engine().Advance(1.2f);
  ASSERT_FALSE(Shown("ShowAdButton")) << "hidden until the result";
  engine().Context<Player>().win = 1;
  Frames(2);
  ASSERT_TRUE(Shown("ShowAdButton"));
  const int32_t before = server_->Stored("coin", id_);
  Press("ShowAdButton");
  EXPECT_FALSE(Shown("ShowAdButton")) << "hidden as the preloaded video starts";
  WatchToTheEnd();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server_->Stored("coin", id_), before + 20000);
  EXPECT_EQ(info().coin, before + 20000);
  engine().Context<Player>().win = 0;
}

TEST_F(AdsScenario, AnInterstitialFollowsAPracticeMatchAndNotAStakeMatch) {
  engine().Context<DefaultValueForGame>().isPRacticeMode = false;
  AddMatchAds(engine());
  engine().Advance(1.5f);
  engine().Context<Player>().win = -1;
  Frames(3);
  EXPECT_EQ(ads().showing(), nullptr) << "a stake match ends without one";
  engine().Context<Player>().win = 0;
  engine().Context<DefaultValueForGame>().isPRacticeMode = true;
  Frames(2);
  engine().Context<Player>().win = 1;
  Frames(3);
  ASSERT_NE(ads().showing(), nullptr);
  EXPECT_EQ(ads().showing()->format, AdFormat::Interstitial);
  Press("AdCloseButton");
  engine().Advance(1.5f);
  // The next practice match ends with the next one.
  engine().Context<Player>().win = 0;
  Frames(2);
  engine().Context<Player>().win = 1;
  Frames(3);
  ASSERT_NE(ads().showing(), nullptr);
  Press("AdCloseButton");
  engine().Context<Player>().win = 0;
  engine().Context<DefaultValueForGame>().isPRacticeMode = false;
}

TEST_F(AdsScenario, TheFiveStartRemindersStayFiveAcrossARestart) {
  auto pending = [&] { return engine().Context<AdServices>().notifications->Pending(); };
  engine().Advance(1.2f);
  ASSERT_EQ(pending().size(), 5u);
  EXPECT_EQ(pending()[0].notification.title, "Play Now");
  // Collecting the coin gift adds the daily-cash reminder, once.
  Press("FreeCoinButton");
  ASSERT_TRUE(Settle());
  Press("FreeCoinButton");
  ASSERT_EQ(pending().size(), 6u);
  EXPECT_EQ(pending()[5].notification.title, "Get 1 Pool Cash for FREE!");
  engine_.reset();
  Boot();
  engine().Advance(1.2f);
  EXPECT_EQ(pending().size(), 6u) << "the five replaced, the daily cash kept";
}

TEST_F(AdsScenario, TheCashGiftIsCollectedByItsVideoAndAClosedVideoPaysNothing) {
  ASSERT_TRUE(Settle());
  engine().Advance(1.2f);
  const int32_t before = server_->Stored("cash", id_);
  // Closed before its end: no cash, and the gift can still be collected.
  Press("FreeCashButton");
  ASSERT_TRUE(RunUntil([&] { return ads().showing() != nullptr; }));
  Press("AdCloseButton");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server_->Stored("cash", id_), before);
  EXPECT_TRUE(FreeCashManager::instance(engine())->countdown.Claimable());
  // Watched to the end: 1 cash, and the day's wait starts.
  Press("FreeCashButton");
  WatchToTheEnd();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server_->Stored("cash", id_), before + 1);
  EXPECT_EQ(info().cash, before + 1);
  EXPECT_FALSE(FreeCashManager::instance(engine())->countdown.Claimable());
}

TEST_F(AdsScenario, TheOfferWallsWaitForThePromotionAndGrantNothingLocally) {
  ASSERT_TRUE(Settle());
  SceneObject* walls = engine().Find("Videos")->FindChild("OfferWalls");
  ASSERT_NE(walls, nullptr);
  EXPECT_FALSE(walls->activeFlag()) << "hidden while no promotion record has come";
  // The lobby opened without the first scene's promotion loader; the walls are shown as its record would.
  walls->SetActive(true);
  ASSERT_TRUE(walls->activeFlag());
  Frames(2);
  LocalOfferWall& wall = *engine().Context<AdServices>().localOfferWall;
  const int32_t coins = info().coin;
  Press("OfferWallCoins");
  engine().Advance(0.6f);
  EXPECT_EQ(wall.shownPlacement(), "Offerwall - Android - Coins");
  EXPECT_EQ(wall.userId(), std::to_string(id_));
  Press("CompleteOfferButton");
  Frames(2);
  EXPECT_TRUE(wall.openActionRequests().empty()) << "the reward request was acknowledged";
  EXPECT_EQ(info().coin, coins) << "and nothing was granted here";
  Press("CloseOfferWallButton");
  Frames(2);
  EXPECT_TRUE(wall.shownPlacement().empty());
  const auto& sent = engine().Context<OutsideServices>().analytics->sent;
  EXPECT_NE(std::find(sent.begin(), sent.end(), AnalyticsEvent{StandardEvent::Custom, {"CoinOfferWallButtonClicked"}}),
            sent.end());
}

TEST_F(AdsScenario, ABundleTheServerListsIsDownloadedCachedAndItsTextRead) {
  const std::filesystem::path folder = server_->dir / "server" / "Asset" / "Android";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "rules.bundle", std::ios::binary)
      << WriteBundle({{"rules", "TextAsset", "Call the pocket"}, {"cloth", "Texture2D", "PNG bytes"}});
  BBundleManager* manager = BBundleManager::Instance(engine());
  ASSERT_NE(manager, nullptr);
  int completed = 0, finished = 0;
  manager->DownloadCompleted.Add([&] { ++completed; });
  manager->AllDownloadsFinished.Add([&] { ++finished; });
  SceneObject& loader = engine().CreateObject("RulesLoader");
  BBundleTextAssetLoader& first = loader.Add<BBundleTextAssetLoader>();
  first.AssetUrl = "rules";
  first.TextAssetName = "rules";
  TexturedObject& cloth = loader.Add<TexturedObject>();
  cloth.AssetName = "cloth";
  ASSERT_TRUE(RunUntil([&] { return first.Data == "Call the pocket"; }));
  ASSERT_NE(cloth.texture, nullptr);
  EXPECT_EQ(cloth.texture->data, "PNG bytes");
  // The app object followed the download and reads the loaded pictures.
  GameManager* app = GameManager::instance(engine());
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(GameManager::statics(engine()).downloadPercent, 1.0f);
  EXPECT_FALSE(app->LoadBundle("rules"));
  EXPECT_TRUE(app->LoadBundle("other"));
  EXPECT_EQ(app->LoadTableSprite("cloth"), cloth.texture);
  EXPECT_EQ(app->LoadTexture("rules"), nullptr) << "a text is not a texture";
  app->assetName = "cloth";
  app->ShowTexture();
  EXPECT_EQ(app->waitMat, cloth.texture);
  // Its bytes are no picture: the wait image is left as it was, with a warning.
  Image& wait = engine().CreateObject("WaitImage").Add<Image>();
  app->waitImage = &wait;
  app->ShowImage();
  EXPECT_TRUE(wait.sprite.empty());
  app->waitImage = nullptr;
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager->DownloadedAssets, 1);
  EXPECT_TRUE(std::filesystem::exists(GameEngineOptions(config_).dataFolder / "bundles" / "rules.bundle"));
  // A second request for the loaded bundle is answered at once, without a download.
  BBundleTextAssetLoader& second = engine().CreateObject("RulesLoader2").Add<BBundleTextAssetLoader>();
  second.AssetUrl = "rules";
  second.TextAssetName = "rules";
  Frames(2);
  EXPECT_EQ(second.Data, "Call the pocket");
  EXPECT_EQ(completed, 1);
  // A bundle the manifest does not list is not downloaded.
  BBundleTextAssetLoader& missing = engine().CreateObject("Missing").Add<BBundleTextAssetLoader>();
  missing.AssetUrl = "nothing";
  Frames(5);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(missing.Data.empty());
}

}  // namespace
}  // namespace pool
