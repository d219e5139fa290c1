// The practice picker in the real window (under Xvfb in the test run), against
// a real game server on loopback: a guest clicks Practice, 9-Ball and High with
// the mouse, and the match scene loads set for nine-ball against the computer
// at the high level.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "tests/loopback_game_server.h"
#include "tests/window_click.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "PICKERKEY123";

class PracticeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = kMasterKey, .folderPrefix = "pool_picker_", .threads = 2});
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
    engine_->RegisterScene("Game0", [](Engine& e) { e.CreateObject("MatchTable"); });
    // The practice button waits for the one-ball tutorial, which this player has played.
    engine_->prefs().SetInt("OneBallTutorial", 1);
    ASSERT_TRUE(BootIntoLobby(*engine_, config));
    Frames(2);
  }
  void TearDown() override {
    app_.reset();
    engine_.reset();
    server_.reset();
  }

  Engine& engine() { return *engine_; }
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
  /// The centre of a shown object, in layout units (origin bottom left).
  Vec2 CenterOf(const std::string& name) {
    SceneObject* o = engine().Find(name);
    EXPECT_NE(o, nullptr) << name << " is not shown";
    return o != nullptr ? CanvasRect(*o).center() : Vec2{-1, -1};
  }
  void Click(const std::string& name) {
    ClickInWindow(*app_, CenterOf(name), [this] { Frames(1); });
  }
  /// The colour drawn at a layout point (origin bottom left).
  Rgba At(Vec2 layout) {
    app_->Draw();
    Bitmap picture = app_->ReadPixels();
    return PixelAtLayout(*app_, picture, layout);
  }
  // The picker's chosen game is yellow, the other one grey.
  static bool Yellow(Rgba c) { return c.r > 200 && c.g > 150 && c.b < 100; }

  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
};

TEST_F(PracticeWindow, PracticeNineBallHigh_LoadsTheMatchAgainstTheHighComputer) {
  Frames(1);  // the lobby's first frame starts the silent sign-in; the login view comes back when it fails
  ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLogin") != nullptr; })) << "the login view never came";
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLoggedIN") != nullptr; })) << "the guest login never ended";
  Frames(2);
  Click("PracticeMode");
  ASSERT_NE(engine().Find("PracticePicker"), nullptr);
  EXPECT_EQ(engine().Find("MMLoggedIN"), nullptr);
  // A point of the toggle off its label, where the highlight shows.
  const Vec2 nine = CenterOf("NineBall") + Vec2{0, 26};
  const Vec2 eight = CenterOf("EightBall") + Vec2{0, 26};
  EXPECT_TRUE(Yellow(At(eight)));
  EXPECT_FALSE(Yellow(At(nine)));

  Click("NineBall");
  EXPECT_TRUE(Yellow(At(nine))) << "the chosen game is shown";
  EXPECT_FALSE(Yellow(At(eight)));
  EXPECT_EQ(GameManager::instance(engine())->mGameMode, GameManager::GameMode::NINEBALLPOOL);

  Click("High");
  EXPECT_EQ(engine().activeSceneName(), "Game0");
  EXPECT_NE(engine().Find("MatchTable"), nullptr);
  const ShotSettings& next = engine().Context<NextMatch>().settings;
  EXPECT_TRUE(next.setup.isNineBallGame);
  EXPECT_TRUE(next.computerOpponent);
  EXPECT_EQ(next.computer.ai_level, AI_LEVEL::HIGH_LEVEL);
}

}  // namespace
}  // namespace pool
