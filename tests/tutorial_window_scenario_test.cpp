// The one-ball tutorial in the real window (under Xvfb in the test run),
// against a real game server on loopback: a new guest's login leads into it,
// the start panel and the instructions are drawn and clicked, the completion
// popup's button plays a real match against the computer for its fee.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_server.h"
#include "match/match_table.h"
#include "match/tutorial_component.h"
#include "match/window/match_view.h"
#include "shop/table_model.h"
#include "tests/window_scenario.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "TUTORKEY1234";

class TutorialWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = kMasterKey, .folderPrefix = "pool_tutorial_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(2);
  }
};

TEST_F(TutorialWindow, ANewGuestIsLedThroughTheDrawnTutorialIntoARealMatch) {
  Frames(1);
  ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLogin") != nullptr; })) << "the login view never came";
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return engine().activeSceneName() == "Game0"; })) << "the login leads into the tutorial";
  Frames(3);
  TutorialComponent* tutorial = engine().FindComponent<TutorialComponent>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_NE(tutorial->oneBall(), nullptr);
  // The start panel is drawn over the table; its button starts the steps.
  const Vec2 panel = CenterOf("TutorialStartPanel") + Vec2{-200, 90};
  EXPECT_TRUE(Near(At(panel), {20, 40, 70})) << "the start panel";
  // Beside the panel the table takes no touch yet: a pull down the power bar's side moves no bar.
  CueController& cue = *engine().Context<ShotInstances>().cueController;
  auto screen = [this](Vec3 world) {
    const auto p = app_->view().TableToScreen({world.x, world.y, world.z});
    return Vec2{p.x, p.y};
  };
  float pulled = 0;
  DragInWindow(*app_, screen({19, 0, 2}), screen({19, 0, -4}), [&] {
    Frames(1);
    pulled = std::max(pulled, cue.PowerBar.displacementVal);
  });
  Frames(30);
  EXPECT_EQ(pulled, 0.0f);
  EXPECT_EQ(cue.strikeCount, 0);
  EXPECT_FALSE(tutorial->oneBall()->showLines);
  Click("TutorialStart");
  EXPECT_TRUE(tutorial->oneBall()->instructionParent);
  Frames(2);
  EXPECT_EQ(TextOf("TutorialInstruction"), "Touch the table to aim");
  // The aiming demo: the fingertip sweeps across the table from the cue ball and the cue swings with it.
  ASSERT_NE(engine().Find("AimingDemoHand"), nullptr);
  const Vec2 handFrom = CenterOf("AimingDemoHand");
  const Vec3 cueFrom = app_->view().scene.cue.direction;
  Frames(60);
  const Vec2 handTo = CenterOf("AimingDemoHand");
  EXPECT_NEAR(handTo.x, handFrom.x, 1.0f);
  EXPECT_GT(std::abs(handTo.y - handFrom.y), 20.0f) << "it moves across the table";
  const Vec3 cueTo = app_->view().scene.cue.direction;
  EXPECT_GT(std::abs(cueTo.x * cueFrom.z - cueTo.z * cueFrom.x), 0.05f) << "the drawn cue turns";
  EXPECT_TRUE(Near(At(handTo), {255, 205, 170})) << "the fingertip is drawn";
  // A touch on the table shows the lines; the instruction follows the aim.
  ClickInWindow(*app_, {640, 330}, [this] { Frames(1); });
  Frames(2);
  EXPECT_TRUE(tutorial->oneBall()->showLines);
  EXPECT_EQ(engine().Find("AimingDemoHand"), nullptr) << "the first touch ends the demo";
  const std::string step = TextOf("TutorialInstruction");
  EXPECT_TRUE(step == "Turn the cue toward the ball" || step == "Pull the bar down to strike") << step;

  // The rules report the ball dropped: the completion popup is drawn.
  engine().Context<ShotInstances>().hud->OneBallPotted();
  Frames(2);
  EXPECT_TRUE(Near(At(CenterOf("TutorialCompletePopup") + Vec2{-200, 90}), {20, 70, 40})) << "the completion popup";
  EXPECT_EQ(engine().prefs().GetInt("OneBallTutorial"), 1);
  const int32_t coins = engine().Context<GlobalInfo>().coin;
  Click("TutorialPlay");
  ASSERT_TRUE(RunUntil([&] {
    const CueController* c = engine().Context<ShotInstances>().cueController;
    return c != nullptr && !c->isOneBall && MatchServerOf(engine()) && MatchServerOf(engine())->started();
  })) << "the real match never started";
  EXPECT_EQ(engine().Context<GlobalInfo>().coin, coins - 50) << "its fee is taken";
  EXPECT_EQ(engine().Find("TutorialCompletePopup"), nullptr);
  EXPECT_EQ(engine().Find("TutorialStartPanel"), nullptr);
}

TEST_F(TutorialWindow, AnEffectCuesTrailIsDrawnBehindATouchedBall) {
  // A shared-device eight-ball match with the player's effect cue.
  ShotSettings& next = engine().Context<NextMatch>().settings;
  next = ShotSettings{};
  next.hotSeat = true;
  engine().Context<GlobalInfo>().myProfile.cue_id = 49;
  ASSERT_TRUE(engine().LoadScene("Game0"));
  Frames(3);
  TableModel* model = TableModel::instance(engine());
  ASSERT_NE(model, nullptr);
  model->ChangeEffects(49, false);
  Frames(4);
  ASSERT_GE(model->activeEffect(), 0) << "the cue's effects are on";
  CueController& cue = *engine().Context<ShotInstances>().cueController;
  ASSERT_TRUE(cue.BallControllers[3].hasTrailEffect);

  // Ball 3 rolls across empty cloth after the break, touched by another ball.
  const Vec3 from{-12, cue.ballRadius, -7}, to{4, cue.ballRadius, -7};
  auto screen = [this](Vec3 world) {
    const auto p = app_->view().TableToScreen({world.x, world.y, world.z});
    return Vec2{p.x, p.y};
  };
  // The cloth on the ball's way before it passes: the picture to compare with.
  const Vec2 behind = screen({-6, cue.ballRadius, -7});
  const Rgba cloth = At(behind);
  cue.is_firstshoot = false;
  cue.moveAvailable = false;
  cue.BallTouched(3);
  ASSERT_TRUE(cue.BallControllers[3].trailActive);
  for (int i = 0; i <= 16; ++i) {
    cue.BallControllers[3].position = from + (to - from) * (static_cast<float>(i) / 16);
    Frames(1);
  }
  // Where the ball has just been, the trail's particles are drawn over the cloth.
  const Rgba trail = At(behind);
  const int change = std::abs(trail.r - cloth.r) + std::abs(trail.g - cloth.g) + std::abs(trail.b - cloth.b);
  EXPECT_GT(change, 40) << "the trail is drawn behind the ball";

  // Effects off: the cloth shows again a moment later.
  model->DisableBallEffects();
  Frames(30);
  const Rgba after = At(behind);
  EXPECT_LT(std::abs(after.r - cloth.r) + std::abs(after.g - cloth.g) + std::abs(after.b - cloth.b), 12);
}

}  // namespace
}  // namespace pool
