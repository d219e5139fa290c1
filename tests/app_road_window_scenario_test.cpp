// The first screens in the real window (under Xvfb in the test run), against a
// real game server on loopback: the version gate's update popups drawn and
// clicked with the mouse, then the boot scene's loading bar filling on its way
// to the lobby, and the promotion file's offers with their downloaded
// pictures in the lobby's banner and offer view. Each screen is also written
// as a PNG (the folder is printed).
#include <SDL.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/build_settings.h"
#include "app/game_boot.h"
#include "app/progress.h"
#include "app/remote_config_pool.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"
#include "social/avatar_picture.h"
#include "tests/window_scenario.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "GATEWINDOW12";

class RoadWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = kMasterKey, .folderPrefix = "pool_gate_window_", .threads = 2});
    // Before the lobby there are no account services to wait on.
    pause_ = std::chrono::milliseconds(5);
  }
  void Launch(const std::string& storeVersion, const std::string& force, const std::string& offers = "[]") {
    const auto json = server_->dir / "server" / "json";
    std::filesystem::create_directories(json);
    std::ofstream(json / "promotion_1.json") << R"({"system": "android", "versionAndroid": ")" << storeVersion
                                             << R"(", "forceUpdateAndroid": ")" << force
                                             << R"(", "promotionLinks": )" << offers << "}";
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    TutorialsBehind();
    ASSERT_TRUE(BootIntoGame(*engine_, config_));
  }

  static bool Yellow(Rgba c) { return c.r > 200 && c.g > 150 && c.b < 100; }
  // The popup's panel is darker than the scene's green behind it.
  static bool PopupPanel(Rgba c) { return c.g < 60 && c.r < 40; }
  static bool Background(Rgba c) { return c.g > 60 && c.g < 90 && c.r < 20; }
};

TEST_F(RoadWindow, TheForcedUpdatePopupIsDrawnAndItsButtonOpensTheStore) {
  Launch("9.9", "1");
  EXPECT_TRUE(Background(At({640, 200}))) << "the first scene's background";
  ASSERT_TRUE(RunUntil([&] { return Shown("ForceUpdatePopup"); }));
  Frames(1);
  Screen("version_gate_forced");
  EXPECT_TRUE(PopupPanel(At({640 - 280, 320}))) << "the popup's panel";
  EXPECT_TRUE(Yellow(At(CenterOf("ForceUpdate") + Vec2{-100, 0}))) << "its one button";
  EXPECT_FALSE(Shown("OptionalUpdateNo")) << "no way on";
  Click("ForceUpdate");
  EXPECT_EQ(engine().Context<ShellLinks>().openedLinks, (std::vector<std::string>{BuildSettings::Current().StorePage()}));
  Frames(200);
  EXPECT_TRUE(Shown("ForceUpdatePopup"));
  EXPECT_EQ(engine().activeSceneName(), RemoteConfigPool::kSceneName);
}

TEST_F(RoadWindow, TheOptionalUpdateGoesOnToTheLoadingBarAndTheLobby) {
  Launch("9.9", "0");
  ASSERT_TRUE(RunUntil([&] { return Shown("OptionalUpdatePopup"); }));
  Frames(1);
  Screen("version_gate_optional");
  EXPECT_TRUE(Yellow(At(CenterOf("OptionalUpdateYes") + Vec2{-90, 0})));
  EXPECT_TRUE(Yellow(At(CenterOf("OptionalUpdateNo") + Vec2{90, 0})));
  Click("OptionalUpdateNo");
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == Progress::kSceneName; }));

  // Half way along the creep: the bar is filled up to its share and no further.
  ASSERT_TRUE(RunUntil([&] { return Progress::statics(engine()).instance->progress >= 0.3f; }));
  Frames(1);
  Screen("boot_loading_bar");
  const float fill = engine().Find("LoadingFill")->Get<Image>()->fillAmount;
  EXPECT_GT(fill, 0.55f) << "creep half 0.15 and the held lobby's 0.45";
  EXPECT_LT(fill, 0.65f);
  const Vec2 bar = CenterOf("LoadingFill");
  EXPECT_TRUE(Yellow(At({bar.x - 400 + 800 * (fill - 0.1f), bar.y}))) << "filled up to the share";
  EXPECT_FALSE(Yellow(At({bar.x - 400 + 800 * (fill + 0.1f), bar.y}))) << "empty beyond it";
  const std::string text = engine().Find("LoadingText")->Get<Text>()->text;
  EXPECT_EQ(text, Progress::BarText(fill));

  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "MainLobby0"; }));
  Frames(2);
  Screen("lobby_after_boot");
  EXPECT_TRUE(Shown("MMLogin"));
}

// A picture of two colours side by side, as PNG.
std::string TwoColours(int w, int h, Colour left, Colour right) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Colour c = x < w / 2 ? left : right;
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(c.r), px[1] = static_cast<uint8_t>(c.g), px[2] = static_cast<uint8_t>(c.b);
      px[3] = 255;
    }
  return EncodePng(p);
}

TEST_F(RoadWindow, AnOffersDownloadedPicturesShowInTheBannerAndOnItsPage) {
  const Colour kMagenta{230, 20, 200}, kCyan{20, 210, 230}, kOrange{250, 140, 10};
  // The offers' pictures come from a web host of their own.
  httplib::Server pictures;
  const std::string big = TwoColours(400, 200, kMagenta, kCyan), small = TwoColours(100, 100, kOrange, kOrange);
  pictures.Get("/offers/big.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(big, "image/png"); });
  pictures.Get("/offers/small.png",
               [&](const httplib::Request&, httplib::Response& r) { r.set_content(small, "image/png"); });
  const int port = pictures.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread host([&] { pictures.listen_after_bind(); });
  struct Stop {
    httplib::Server& server;
    std::thread& thread;
    ~Stop() {
      server.stop();
      thread.join();
    }
  } stop{pictures, host};
  const std::string at = "http://127.0.0.1:" + std::to_string(port) + "/offers/";
  Launch(BuildSettings::Current().appVersion, "0",
         R"([{"inAppPurchaseId": "oto_1", "status": "1", "osName": "android", "useTime": "0", "offerPrise": "$1.99",
              "imageURLBig": ")" + at + R"(big.png", "imageURLSmall": ")" + at + R"(small.png"}])");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "MainLobby0"; }));
  LogInAsGuest();
  if (HasFatalFailure()) return;
  // The small banner comes to its first picture after its switch time.
  ASSERT_TRUE(RunUntil([&] {
    SceneObject* o = engine().Find("SmallPromoPicture");
    return o != nullptr && o->Get<Image>()->sprite == "promotion/small/0";
  }));
  Frames(40);  // its move back into sight
  EXPECT_TRUE(engine().Context<UiPictures>().Has("promotion/small/0"));
  EXPECT_TRUE(Near(At(Screen("offer_small_banner"), CenterOf("SmallPromoPicture")), kOrange))
      << "the small picture is drawn";

  Click("SmallPromoPicture");
  Frames(5);
  ASSERT_TRUE(Shown("BigPromo"));
  const Bitmap page = Screen("offer_page");
  SceneObject* picture = engine().Find("PromoPicture");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Get<Image>()->sprite, "promotion/big/0");
  const Rect r = CanvasRect(*picture);
  EXPECT_NEAR(r.width / r.height, 2.0f, 0.01f) << "its aspect kept";
  EXPECT_TRUE(Near(At(page, {r.x + r.width * 0.25f, r.y + r.height * 0.6f}), kMagenta)) << "the big picture's left half";
  EXPECT_TRUE(Near(At(page, {r.x + r.width * 0.75f, r.y + r.height * 0.6f}), kCyan)) << "and its right half";
}

}  // namespace
}  // namespace pool
