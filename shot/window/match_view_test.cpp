// The window's match table without a window: the pointer in layout points goes
// through the same view and camera the window uses.

#include "shot/window/match_view.h"

#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "match/player.h"
#include "server/global_info.h"
#include "shot/cue_aim.h"

namespace pool {
namespace {

// A loaded match scene that has already run one frame, so the picture is filled before a test
// looks at it. The sound callback holds this object's address, so the object has to stay where it
// was built.
struct WindowScene {
  WindowScene() {
    RegisterWindowMatchScene(engine, settings(), [this](const std::string& s, float) { sounds.push_back(s); });
    EXPECT_TRUE(engine.LoadScene("Game0"));
    Step();
  }
  static ShotSettings settings() {
    ShotSettings s;
    s.hotSeat = true;
    return s;
  }
  // A pointer change is seen by the view only in the next step. Tests therefore step between down,
  // move and up; otherwise a press and its release would fall into one frame.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine.Step(0.02f);
      ui().EndFrame();  // as the window loop does after each frame
    }
  }
  UiEventSystem& ui() { return engine.Context<UiEventSystem>(); }
  // Runs the camera the opposite way from the view's TouchToTable, so a test can name a spot on
  // the table and press exactly there.
  Vec2 Screen(Vec3 world) {
    gfx::Vec2 p = engine.Context<WorldView>().TableToScreen({world.x, world.y, world.z});
    return {p.x, p.y};
  }
  CueController& cue() { return *engine.Context<ShotInstances>().cueController; }

  Engine engine;
  std::vector<std::string> sounds;
};

TEST(MatchView, TheWindowShowsEveryBallWhereItsViewIsAndTheCueOnTheCueBall) {
  WindowScene s;
  const SceneView& scene = s.engine.Context<WorldView>().scene;
  ASSERT_EQ(scene.balls.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_TRUE(scene.balls[i].visible);
    // The views are compared with the controller by index, which holds because Draw adds the balls
    // in the controller's order.
    EXPECT_EQ(scene.balls[i].position.x, s.cue().BallControllers[i].position.x);
  }
  EXPECT_TRUE(scene.cue.visible);
  EXPECT_LT(scene.cue.tip.x, s.cue().BallControllers[0].position.x) << "behind the ball, pointing at the rack";
  EXPECT_EQ(s.engine.Context<WorldView>().camera.half_height, MatchView::kCameraHalfHeight);
}

TEST(MatchView, TurnClockShowsWholeSecondsUpAndTurnsRedAtTheWarning) {
  struct Case {
    float left;
    const char* text;
    bool warning;
  } cases[] = {{30, "30", false}, {10.01f, "11", false}, {10, "10", true},
               {0.2f, "1", true}, {0, "0", true},      {-1, "0", true}};
  for (const Case& c : cases) {
    const ClockLabel label = TurnClockLabel(c.left);
    EXPECT_EQ(label.text, c.text) << c.left;
    EXPECT_EQ(label.warning, c.warning) << c.left;
  }
}

TEST(MatchView, TheHudShowsTheClockOfTheSideToMove) {
  WindowScene s;
  GameObject* clock = s.engine.Find("TurnClock");
  ASSERT_NE(clock, nullptr);
  Text* text = clock->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  // Both clocks get the same value, so the check does not depend on whose turn it is. The step may
  // take 0.02 s off, and 8.48 still rounds up to 9.
  s.cue().clock_left = 8.5f;
  s.cue().clock_right = 8.5f;
  s.Step();
  EXPECT_FALSE(text->text.empty());
  EXPECT_LE(std::stoi(text->text), 9);
  // The normal colour is white, with equal red and green, so this holds only for the warning
  // colour.
  EXPECT_GT(text->color.r, text->color.g) << "red in the last ten seconds";
}

TEST(MatchView, TapSpinAndPullInTheWindowTakeAShotThatPlaysWithSound) {
  WindowScene s;
  CueController& cue = s.cue();
  // Tap ball 3: the cue turns to it.
  const Vec3 target = cue.BallControllers[3].position;
  // Down and up at the same point, with a frame for each, make a tap without any drag.
  s.ui().PointerDown(s.Screen(target));
  s.Step();
  s.ui().PointerUp(s.Screen(target));
  s.Step();
  const Vec3 want = *FacingDirection(cue.BallControllers[0].position, target);
  EXPECT_NEAR(cue.cuePivotForward.x, want.x, 1e-4f);
  EXPECT_NEAR(cue.cuePivotForward.z, want.z, 1e-4f);

  // Drag the red dot to the right edge of the spin ball.
  const Vec3 spin = MatchView::kSpinCentre;
  s.ui().PointerDown(s.Screen(spin));
  s.Step();
  // The move covers exactly one spin radius, so the offset expected below is 1.8 / 1.8 = 1 across
  // and 0 upwards.
  s.ui().PointerMove(s.Screen(spin + Vec3(MatchView::kSpinRadius, 0, 0)));
  s.Step();
  s.ui().PointerUp(s.Screen(spin + Vec3(MatchView::kSpinRadius, 0, 0)));
  s.Step();
  EXPECT_NEAR(cue.cueBallPivot.PositionX, 1.0f, 1e-3f);
  EXPECT_NEAR(cue.cueBallPivot.PositionY, 0.0f, 1e-3f);
  EXPECT_FALSE(cue.PowerBar.isDragging) << "the spin ball's touch is not the bar's";

  // Pull the bar and let go.
  const float x = (MatchView::kBarLeft + MatchView::kBarRight) / 2;
  s.ui().PointerDown(s.Screen({x, 0, 2}));
  s.Step();
  // The pull runs from z 2 to z -4 in the middle of the bar's width; these 6 units are expected to
  // read as 0.6.
  s.ui().PointerMove(s.Screen({x, 0, -4}));
  s.Step(2);
  EXPECT_NEAR(cue.PowerBar.displacementVal, 0.6f, 2e-3f);
  s.ui().PointerUp(s.Screen({x, 0, -4}));
  // The strike does not come with the release itself: the cue slides first, and five frames are
  // enough for it at this pull.
  s.Step(5);
  EXPECT_EQ(cue.strikeCount, 1);
  EXPECT_FALSE(s.engine.Context<WorldView>().scene.cue.visible) << "the cue hides while the shot plays";
  // The cap of 3000 frames, 60 s of play, turns a shot that never ends into a failed check instead
  // of an endless loop.
  int frames = 0;
  while (s.engine.Context<ShotInstances>().cueShotChecker->turnEndCount == 0 && frames++ < 3000) s.Step();
  EXPECT_EQ(s.engine.Context<ShotInstances>().cueShotChecker->turnEndCount, 1);
  ASSERT_FALSE(s.sounds.empty());
  EXPECT_EQ(s.sounds.front(), "cue");
  EXPECT_GT(s.sounds.size(), 1u) << "the balls were heard";
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(MatchView, PracticeShowsTheAimGuideToTheRackWhileThePlayerAims) {
  Engine engine;
  ShotSettings settings;
  // DrawGuide draws nothing without a computer opponent, so the hot-seat scene used above would
  // not do here.
  settings.computerOpponent = true;
  engine.Context<GlobalInfo>().showGuideLines = true;
  RegisterWindowMatchScene(engine, settings, {});
  ASSERT_TRUE(engine.LoadScene("Game0"));
  for (int i = 0; i < 3; ++i) {
    engine.Step(0.02f);
    engine.Context<UiEventSystem>().EndFrame();
  }
  CueController& cue = *engine.Context<ShotInstances>().cueController;
  const SceneView& scene = engine.Context<WorldView>().scene;
  // The cue faces the rack at the break: the aim line runs from the cue ball to
  // a ghost ball in front of the apex, with the object and cue lines after it.
  ASSERT_EQ(scene.lines.size(), 3u);
  // The aim line is the first one DrawGuide adds, and its first point is the cue ball.
  const auto& aim = scene.lines[0]->Points();
  ASSERT_EQ(aim.size(), 2u);
  EXPECT_NEAR(aim[0].x, cue.BallControllers[0].position.x, 1e-4f);
  EXPECT_GT(aim[1].x, aim[0].x) << "toward the rack";

  engine.Context<Player>().player_type = PLAYER_TYPE::AI;
  // One frame is enough: DrawGuide takes out its old lines before it checks whose turn it is, so
  // none of them outlives the change of side.
  engine.Step(0.02f);
  EXPECT_TRUE(scene.lines.empty()) << "no guide while the computer shoots";
}

}  // namespace
}  // namespace pool
