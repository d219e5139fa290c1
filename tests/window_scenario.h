#pragma once
// The game in the real window (under Xvfb in the test run) against a real game
// server on loopback, as the window scenario suites drive it: a suite starts
// the server, opens the window on an engine of the game's own settings, boots
// what its screens need, then clicks by mouse and reads the drawn pixels.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "tests/loopback_game_server.h"
#include "tests/window_click.h"

namespace pool {

/// A colour as drawn (8-bit channels).
struct Colour {
  int r, g, b;
};
/// Within a tolerance for the software renderer's rounding.
inline bool Near(Rgba c, Colour want, int tolerance = 24) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

class WindowScenario : public ::testing::Test {
 protected:
  /// Starts the game server; the test is skipped where there is no display.
  void StartServer(const LoopbackServerOptions& options) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    server_ = std::make_unique<LoopbackGameServer>(options);
    screenshotPrefix_ = options.folderPrefix;
  }
  /// An engine of the settings file `config`, its log silent, in a 1280x720
  /// window that takes only the test's pointer. The game is not booted yet.
  void OpenWindow(const std::string& config) {
    config_ = config;
    engine_ = std::make_unique<Engine>(GameEngineOptions(config));
    engine_->log().SetSink([](LogLevel, const std::string&) {});
    app_ = std::make_unique<WindowApp>(*engine_);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    ASSERT_TRUE(app_->Open(options));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
  }
  /// The first-match tutorials are behind the player: a login opens the lobby.
  void TutorialsBehind() {
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
  }
  /// From the lobby's first frame to a guest logged in by the login view's button.
  void LogInAsGuest() {
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin"); })) << "the login view never came";
    Click("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }));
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
  /// Frames in real time until `done`, at most `seconds` (the suite's
  /// `waitSeconds_` when not given); between frames the account services'
  /// transfers get up to 2 ms (or the suite's own pause).
  bool RunUntil(const std::function<bool()>& done, int seconds = -1) {
    if (seconds < 0) seconds = waitSeconds_;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      AccountServices* services = engine().Context<AccountHub>().services.get();
      if (pause_.count() > 0 || services == nullptr) std::this_thread::sleep_for(pause_);
      else services->Wait(2);
      Frames(1);
    }
    return true;
  }
  /// No request of the account services is pending.
  bool Settle() { return RunUntil([&] { return engine().Context<AccountHub>().services->Settled(); }); }

  bool Shown(const std::string& name) { return engine().Find(name) != nullptr; }
  /// An object's rectangle in layout units (origin bottom left).
  Rect RectOf(SceneObject* o) {
    EXPECT_NE(o, nullptr) << "the object is not shown";
    return o != nullptr ? CanvasRect(*o) : Rect{};
  }
  Rect RectOf(const std::string& name) {
    SceneObject* o = engine().Find(name);
    EXPECT_NE(o, nullptr) << name << " is not shown";
    return o != nullptr ? CanvasRect(*o) : Rect{};
  }
  Vec2 CenterOf(const std::string& name) { return RectOf(name).center(); }
  /// A point just inside the left edge of an object, at its middle height: its own colour, off its label.
  Vec2 Edge(const std::string& name) {
    const Rect r = RectOf(name);
    return {r.x + 6, r.y + r.height / 2};
  }
  void ClickAt(Vec2 layout) { ClickInWindow(*app_, layout, [this] { Frames(1); }); }
  void Click(const std::string& name) { ClickAt(CenterOf(name)); }
  void ClickOn(SceneObject* o) { ClickAt(RectOf(o).center()); }
  std::string TextOf(const std::string& name) {
    SceneObject* o = engine().Find(name);
    return o != nullptr && o->Get<Text>() != nullptr ? o->Get<Text>()->text : "<" + name + " hidden>";
  }

  /// The screen as drawn now; also written to POOL_SCREENSHOT_DIR when set.
  Bitmap Screen(const std::string& what = "") {
    app_->Draw();
    Bitmap picture = app_->ReadPixels();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR"); dir != nullptr && *dir)
      WritePng(std::string(dir) + "/" + screenshotPrefix_ + (what.empty() ? std::to_string(shots_++) : what) + ".png",
               picture);
    return picture;
  }
  /// The colour at a layout point (origin bottom left) of a picture, or of a fresh drawing.
  Rgba At(const Bitmap& picture, Vec2 layout) { return PixelAtLayout(*app_, picture, layout); }
  Rgba At(Vec2 layout) { return At(Screen(), layout); }

  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
  /// The settings file the engine was made from.
  std::string config_;
  /// Between frames of RunUntil: zero waits on the account services instead.
  std::chrono::microseconds pause_{0};
  /// The longest wait of RunUntil.
  int waitSeconds_ = 10;

 private:
  std::string screenshotPrefix_;
  int shots_ = 0;
};

}  // namespace pool
