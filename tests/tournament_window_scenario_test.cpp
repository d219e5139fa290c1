// A tournament in the real window (under Xvfb in the test run), against a
// real game server and the roomserver program: a guest clicks Tournament and
// the first cup with the mouse, the chart fills with the server's computer
// players and is drawn, each match is ended as won and comes back to the
// chart, and the champion popup is drawn over it before the lobby.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "rules/player.h"
#include "social/tournament.h"
#include "tests/roomserver_process.h"
#include "tests/window_scenario.h"

namespace pool {
namespace {

class TournamentWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "CHARTKEY77", .folderPrefix = "pool_chartwin_", .threads = 2});
    if (IsSkipped()) return;
    // The bracket's room messages come on their own clock: a short pause a frame, longer waits.
    pause_ = std::chrono::microseconds(200);
    waitSeconds_ = 20;
    rooms_ = std::make_unique<testing::RoomserverProcess>();
    std::stringstream base;
    base << std::ifstream(server_->WriteGameConfig()).rdbuf();
    const std::string config = (server_->dir / "window.conf").string();
    std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << rooms_->port() << "\n";
    OpenWindow(config);
    if (HasFatalFailure()) return;
    TutorialsBehind();
    RegisterMatchScene(*engine_, ShotSettings{});
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(2);
  }
  void TearDown() override {
    app_.reset();
    engine_.reset();
    rooms_.reset();
    WindowScenario::TearDown();
  }
  Tournament& t() { return engine().Context<Tournament>(); }

  std::unique_ptr<testing::RoomserverProcess> rooms_;
};

TEST_F(TournamentWindow, AGuestEntersTheFirstCupSeesTheChartFillAndTheChampion) {
  RoomManager* rm = RoomManagerComponent::Find(engine());
  ASSERT_NE(rm, nullptr);
  ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLogin") != nullptr && rm->client().ReadyForRoom(); }));
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLoggedIN") != nullptr; }));
  ASSERT_TRUE(RunUntil([&] { return engine().Context<AccountHub>().services->Settled(); }));
  Frames(2);
  Click("tournamentButton");
  Frames(30);
  Click("TourCard1");
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "ChartScene"; }));
  ASSERT_TRUE(RunUntil([&] { return t().SeatsTaken() == 8; }, 60)) << "the chart fills";
  Frames(2);
  // The loading overlay is gone and the slots are drawn in their colour.
  const Rgba slot = At(CenterOf("Slot3") + Vec2{-110, 0});
  EXPECT_LT(slot.r, 60);
  EXPECT_GT(slot.g, 50);
  EXPECT_LT(slot.b, 80);

  for (int stage = 0; stage < 3; ++stage) {
    ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "Game0"; }, 200)) << "stage " << stage;
    Frames(400);
    engine().Context<Player>().win = 1;
    ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "ChartScene"; }, 60)) << "back to the chart";
  }
  ASSERT_TRUE(RunUntil([&] {
    SceneObject* w = engine().Find("WinnerUI");
    return w != nullptr && w->activeFlag();
  }, 120));
  Frames(30);
  const Rgba popup = At(CenterOf("WinnerUI") + Vec2{-300, -150});
  EXPECT_LT(popup.r, 60) << "the champion popup is drawn";
  EXPECT_EQ(t().userList[14]->user_id, engine().Context<GlobalInfo>().myProfile.user_id);
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "MainLobby0"; }, 30));
}

}  // namespace
}  // namespace pool
