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
#include "tests/window_scenario.h"

namespace pool {
namespace {

class RewardsWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "WHEELWINDOW1", .folderPrefix = "pool_rewards_window_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    TutorialsBehind();
    app_->renderer()->SetTable(TableShapeOfGame());
    RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    LogInAsGuest();
    if (HasFatalFailure()) return;
    Frames(10);
  }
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
