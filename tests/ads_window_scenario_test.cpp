// A rewarded video in the real window (under Xvfb in the test run), against a
// real game server on loopback, clicked with the mouse: the lobby's coin
// video plays on the overlay over the lobby, pays its reward when watched to
// the end, and the coins arrive in the balance; a picture of an asset bundle
// the server lists is downloaded and drawn where the app object shows it.
// With POOL_SCREENSHOT_DIR set, the screens are also written there as PNGs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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
#include "services/bbundle.h"
#include "services/bbundle_manager.h"
#include "social/avatar_picture.h"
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

TEST_F(AdsWindow, ABundlesPictureIsDownloadedAndDrawnWhereTheAppObjectShowsIt) {
  // A bundle on the server with one picture: its left half red, its right half blue.
  Picture felt(120, 60);
  for (int y = 0; y < felt.height; ++y)
    for (int x = 0; x < felt.width; ++x) {
      uint8_t* p = felt.At(x, y);
      p[0] = x < 60 ? 220 : 20, p[1] = 30, p[2] = x < 60 ? 20 : 220, p[3] = 255;
    }
  const std::filesystem::path folder = server_->dir / "server" / "Asset" / "Android";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "looks.bundle", std::ios::binary) << WriteBundle({{"felt", "Texture2D", EncodePng(felt)}});

  // The wait picture of the app object, over the lobby.
  SceneObject& canvas = engine().CreateObject("BundleCanvas");
  canvas.Add<Canvas>().drawOrder = 50;
  SceneObject& wait = engine().CreateObject("WaitImage", &canvas);
  wait.rect().anchorFrom = wait.rect().anchorTo = wait.rect().pivot = {0, 0};
  wait.rect().offset = {500, 300};
  wait.rect().sizeAdjust = {240, 120};
  Image& image = wait.Add<Image>();
  GameManager* app = GameManager::instance(engine());
  ASSERT_NE(app, nullptr);
  app->waitImage = &image;
  app->assetName = "felt";
  // The scene's loader: once its texture is in, its other object gets "LoadImage".
  SceneObject& holder = engine().CreateObject("LooksLoader");
  BBundleLoader& loader = holder.Add<BBundleLoader>();
  loader.BundleType = BBundleType::Texture;
  loader.AssetName = "felt";
  loader.AssetUrl = "looks";
  loader.FunctionToCallOnOther = "LoadImage";
  loader.OtherFunctionedObject = [&loader] { loader.LoadImage(); };
  ASSERT_TRUE(RunUntil([&] { return image.sprite == GameManager::BundlePictureName("felt"); }));
  Frames(2);
  const Bitmap shown = Screen("bundle_picture");
  const Rect r = CanvasRect(wait);
  auto at = [&](float fx) {
    const Rgba c = PixelAtLayout(*app_, shown, {r.x + r.width * fx, r.y + r.height * 0.5f});
    return c;
  };
  EXPECT_GT(at(0.25f).r, 180) << "the picture's left half";
  EXPECT_LT(at(0.25f).b, 60);
  EXPECT_GT(at(0.75f).b, 180) << "and its right half";
  EXPECT_LT(at(0.75f).r, 60);
  EXPECT_TRUE(app_->renderer()->HasPicture(GameManager::BundlePictureName("felt")));
}

}  // namespace
}  // namespace pool
