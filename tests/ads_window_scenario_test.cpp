// A rewarded video in the real window (under Xvfb in the test run), against a
// real game server on loopback, clicked with the mouse: the lobby's coin
// video plays on the overlay over the lobby, pays its reward when watched to
// the end, and the coins arrive in the balance. With POOL_SCREENSHOT_DIR set,
// the overlay is also written there as a PNG.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/window/match_view.h"
#include "match/window/table_view.h"
#include "server/global_info.h"
#include "services/ad_services.h"
#include "tests/loopback_game_server.h"
#include "tests/window_click.h"

namespace pool {
namespace {

class AdsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = "ADSWINDOW123", .folderPrefix = "pool_ads_window_", .threads = 2});
    const std::string config = server_->WriteGameConfig();
    engine_ = std::make_unique<Engine>(GameEngineOptions(config));
    engine_->log().SetSink([](LogLevel, const std::string&) {});
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    app_ = std::make_unique<WindowApp>(*engine_);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    ASSERT_TRUE(app_->Open(options));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
    app_->renderer()->SetTable(TableShapeOfGame());
    RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    ASSERT_TRUE(BootIntoLobby(*engine_, config));
    engine_->Context<AdServices>().localAds->SetVideoSeconds(2.0);
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLogin") != nullptr; })) << "the login view never came";
    Click("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }));
    ASSERT_TRUE(Settle());
    Frames(60);  // the preloaded video is ready
  }
  void TearDown() override {
    app_.reset();
    engine_.reset();
    server_.reset();
  }

  Engine& engine() { return *engine_; }
  GlobalInfo& info() { return engine().Context<GlobalInfo>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->RunFrame(0.02f);
  }
  bool RunUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine().Context<AccountHub>().services->Wait(2);
      Frames(1);
    }
    return true;
  }
  bool Settle() { return RunUntil([&] { return engine().Context<AccountHub>().services->Settled(); }); }
  Rect RectOf(SceneObject* o) {
    EXPECT_NE(o, nullptr);
    return o != nullptr ? CanvasRect(*o) : Rect{};
  }
  void Click(const std::string& name) { ClickInWindow(*app_, RectOf(engine().Find(name)).center(), [this] { Frames(1); }); }
  Bitmap Screen(const std::string& what) {
    app_->Draw();
    Bitmap picture = app_->ReadPixels();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR"); dir != nullptr && *dir)
      WritePng(std::string(dir) + "/ads_" + what + ".png", picture);
    return picture;
  }

  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
};

TEST_F(AdsWindow, ARewardedVideoPlaysOverTheLobbyAndItsCoinsArrive) {
  LocalAds& ads = *engine().Context<AdServices>().localAds;
  const int32_t before = info().coin;
  const int32_t reward = DefaultValueForGame::GetCoinBasedOnRankLevel(info().myProfile.level);
  Click("WatchVideoCoins");
  Frames(3);
  ASSERT_NE(ads.showing(), nullptr) << "the video is playing";
  ASSERT_NE(engine().Find("AdOverlay"), nullptr);
  // The overlay covers the lobby: the screen's corner is the overlay's near-black, not the lobby's green.
  const Bitmap playing = Screen("playing");
  const uint8_t* corner = &playing.pixels[(static_cast<size_t>(10) * playing.width + 10) * 4];
  EXPECT_LT(corner[0] + corner[1] + corner[2], 60) << "the overlay is drawn";
  EXPECT_NE(engine().Find("AdProgressText")->Get<Text>()->text.find("The reward comes in"), std::string::npos);
  Frames(110);
  ASSERT_TRUE(ads.showing()->rewarded);
  Screen("rewarded");
  Click("AdCloseButton");
  Frames(2);
  EXPECT_EQ(ads.showing(), nullptr);
  EXPECT_EQ(engine().Find("AdOverlay"), nullptr);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().coin, before + reward) << "the reward arrived";
  EXPECT_EQ(engine().prefs().GetInt(std::string(DefaultValueForGame::prefs_currentLimit), 0), 4);
}

}  // namespace
}  // namespace pool
