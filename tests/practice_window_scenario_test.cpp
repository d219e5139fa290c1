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
#include "tests/window_scenario.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "PICKERKEY123";

class PracticeWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = kMasterKey, .folderPrefix = "pool_picker_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    engine_->RegisterScene("Game0", [](Engine& e) { e.CreateObject("MatchTable"); });
    // The practice button waits for the one-ball tutorial, which this player has played.
    engine_->prefs().SetInt("OneBallTutorial", 1);
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(2);
  }
  // The picker's chosen game is yellow, the other one grey.
  static bool Yellow(Rgba c) { return c.r > 200 && c.g > 150 && c.b < 100; }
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
