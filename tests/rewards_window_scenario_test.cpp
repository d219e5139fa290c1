// The rewards in the real window (under Xvfb in the test run), against a real
// game server on loopback, clicked with the mouse: the free wheel spun and its
// prize in the balance, and the coin gift claimed. With POOL_SCREENSHOT_DIR
// set, the wheel screen is also written there as a PNG.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/window/match_view.h"
#include "match/window/table_view.h"
#include "server/global_info.h"
#include "shop/prize_wheels.h"
#include "tests/loopback_game_server.h"
#include "tests/window_click.h"

namespace pool {
namespace {

class RewardsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = "WHEELWINDOW1", .folderPrefix = "pool_rewards_window_", .threads = 2});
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
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLogin") != nullptr; })) << "the login view never came";
    Click("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }));
    Frames(10);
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
  void Click(const std::string& name) { ClickOn(engine().Find(name)); }
  void ClickOn(SceneObject* o) { ClickInWindow(*app_, RectOf(o).center(), [this] { Frames(1); }); }
  void Screen(const std::string& what) {
    app_->Draw();
    Bitmap picture = app_->ReadPixels();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR"); dir != nullptr && *dir)
      WritePng(std::string(dir) + "/rewards_" + what + ".png", picture);
  }

  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
};

TEST_F(RewardsWindow, APlayerSpinsTheFreeWheelAndClaimsTheCoinGift) {
  // Five counted wins earn the free spin.
  for (int i = 0; i < 5; ++i) engine().Context<ShellLinks>().checkWheelSpinAfterLogin(1, i + 1);
  ASSERT_TRUE(info().myProfile.FreeSpin);
  const int32_t coins = info().coin, cash = info().cash;
  Click("fortuneWheelButton");
  Frames(5);
  ASSERT_NE(engine().Find("FreeWheelPage"), nullptr);
  Screen("wheel");
  ClickOn(engine().Find("FreeWheelPage")->FindChild("TurnButton"));
  FortuneWheelManager* wheel = engine().Find("FreeWheelPage")->Get<FortuneWheelManager>();
  ASSERT_TRUE(wheel->wheel.isStarted());
  Frames(100);
  Screen("turning");
  Frames(110);
  ASSERT_FALSE(wheel->wheel.isStarted());
  const FortuneWheelSector won = wheel->wheel.Sectors[static_cast<size_t>(wheel->wheel.getProprotyIndex())];
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().coin + info().cash, coins + cash + won.RewardValue) << "the prize is in the balance";
  EXPECT_FALSE(info().myProfile.FreeSpin);

  Click("CloseSpinWheel");
  Frames(5);
  const int32_t before = info().coin;
  Click("FreeCoinButton");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().coin, before + 50);
  Screen("gift");
}

}  // namespace
}  // namespace pool
