// The first screens in the real window (under Xvfb in the test run), against a
// real game server on loopback: the version gate's update popups drawn and
// clicked with the mouse, then the boot scene's loading bar filling on its way
// to the lobby. Each screen is also written as a PNG (the folder is printed).
#include <SDL.h>
#include <gtest/gtest.h>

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
#include "engine/ui/widgets.h"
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
  void Launch(const std::string& storeVersion, const std::string& force) {
    const auto json = server_->dir / "server" / "json";
    std::filesystem::create_directories(json);
    std::ofstream(json / "promotion_1.json") << R"({"system": "android", "versionAndroid": ")" << storeVersion
                                             << R"(", "forceUpdateAndroid": ")" << force << R"("})";
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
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

}  // namespace
}  // namespace pool
