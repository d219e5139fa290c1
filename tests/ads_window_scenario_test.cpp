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
#include "tests/window_scenario.h"

namespace pool {
namespace {

class AdsWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "ADSWINDOW123", .folderPrefix = "pool_ads_window_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    TutorialsBehind();
    app_->renderer()->SetTable(TableShapeOfGame());
    RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    engine_->Context<AdServices>().localAds->SetVideoSeconds(2.0);
    LogInAsGuest();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Settle());
    Frames(60);  // the preloaded video is ready
  }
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
