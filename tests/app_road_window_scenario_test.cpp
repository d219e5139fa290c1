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
#include "tests/loopback_game_server.h"
#include "tests/window_click.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "GATEWINDOW12";

class RoadWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = kMasterKey, .folderPrefix = "pool_gate_window_", .threads = 2});
    shots_ = std::filesystem::temp_directory_path() / "corvello_screens";
    std::filesystem::create_directories(shots_);
  }
  void TearDown() override {
    app_.reset();
    engine_.reset();
    server_.reset();
  }
  void Launch(const std::string& storeVersion, const std::string& force) {
    const auto json = server_->dir / "server" / "json";
    std::filesystem::create_directories(json);
    std::ofstream(json / "promotion_1.json") << R"({"system": "android", "versionAndroid": ")" << storeVersion
                                             << R"(", "forceUpdateAndroid": ")" << force << R"("})";
    const std::string config = server_->WriteGameConfig();
    engine_ = std::make_unique<Engine>(GameEngineOptions(config));
    engine_->log().SetSink([](LogLevel, const std::string&) {});
    app_ = std::make_unique<WindowApp>(*engine_);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    ASSERT_TRUE(app_->Open(options));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
    ASSERT_TRUE(BootIntoGame(*engine_, config));
  }

  Engine& engine() { return *engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->RunFrame(0.02f);
  }
  /// Frames in real time (the server answers meanwhile) until `done`, at most 10 s.
  bool RunUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Frames(1);
    }
    return true;
  }
  bool Shown(const std::string& name) { return engine().Find(name) != nullptr; }
  Vec2 CenterOf(const std::string& name) {
    SceneObject* o = engine().Find(name);
    EXPECT_NE(o, nullptr) << name << " is not shown";
    return o != nullptr ? CanvasRect(*o).center() : Vec2{-1, -1};
  }
  void Click(const std::string& name) {
    ClickInWindow(*app_, CenterOf(name), [this] { Frames(1); });
  }
  Rgba At(Vec2 layout) {
    app_->Draw();
    Bitmap picture = app_->ReadPixels();
    return PixelAtLayout(*app_, picture, layout);
  }
  void Save(const std::string& name) {
    const std::string path = (shots_ / (name + ".png")).string();
    EXPECT_TRUE(app_->SaveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());
  }
  static bool Yellow(Rgba c) { return c.r > 200 && c.g > 150 && c.b < 100; }
  // The popup's panel is darker than the scene's green behind it.
  static bool PopupPanel(Rgba c) { return c.g < 60 && c.r < 40; }
  static bool Background(Rgba c) { return c.g > 60 && c.g < 90 && c.r < 20; }

  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
  std::filesystem::path shots_;
};

TEST_F(RoadWindow, TheForcedUpdatePopupIsDrawnAndItsButtonOpensTheStore) {
  Launch("9.9", "1");
  EXPECT_TRUE(Background(At({640, 200}))) << "the first scene's background";
  ASSERT_TRUE(RunUntil([&] { return Shown("ForceUpdatePopup"); }));
  Frames(1);
  Save("version_gate_forced");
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
  Save("version_gate_optional");
  EXPECT_TRUE(Yellow(At(CenterOf("OptionalUpdateYes") + Vec2{-90, 0})));
  EXPECT_TRUE(Yellow(At(CenterOf("OptionalUpdateNo") + Vec2{90, 0})));
  Click("OptionalUpdateNo");
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == Progress::kSceneName; }));

  // Half way along the creep: the bar is filled up to its share and no further.
  ASSERT_TRUE(RunUntil([&] { return Progress::statics(engine()).instance->progress >= 0.3f; }));
  Frames(1);
  Save("boot_loading_bar");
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
  Save("lobby_after_boot");
  EXPECT_TRUE(Shown("MMLogin"));
}

}  // namespace
}  // namespace pool
