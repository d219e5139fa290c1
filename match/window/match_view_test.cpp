// The window's match table without a window: the pointer in layout points goes
// through the same view and camera the window uses.

#include "match/window/match_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "physics/table_geometry.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/cue_aim.h"

namespace pool {
namespace {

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
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine.Step(0.02f);
      ui().EndFrame();  // as the window loop does after each frame
    }
  }
  UiEventSystem& ui() { return engine.Context<UiEventSystem>(); }
  Vec2 Screen(Vec3 world) {
    Vec2 p = engine.Context<WorldView>().TableToScreen({world.x, world.y, world.z});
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
  SceneObject* clock = s.engine.Find("TurnClock");
  ASSERT_NE(clock, nullptr);
  Text* text = clock->Get<Text>();
  ASSERT_NE(text, nullptr);
  s.cue().clock_left = 8.5f;
  s.cue().clock_right = 8.5f;
  s.Step();
  EXPECT_FALSE(text->text.empty());
  EXPECT_LE(std::stoi(text->text), 9);
  EXPECT_GT(text->color.r, text->color.g) << "red in the last ten seconds";
}

TEST(MatchView, TapSpinAndPullInTheWindowTakeAShotThatPlaysWithSound) {
  WindowScene s;
  CueController& cue = s.cue();
  // Tap ball 3: the cue turns to it.
  const Vec3 target = cue.BallControllers[3].position;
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
  s.ui().PointerMove(s.Screen({x, 0, -4}));
  s.Step(2);
  EXPECT_NEAR(cue.PowerBar.displacementVal, 0.6f, 2e-3f);
  s.ui().PointerUp(s.Screen({x, 0, -4}));
  s.Step(5);
  EXPECT_EQ(cue.strikeCount, 1);
  EXPECT_FALSE(s.engine.Context<WorldView>().scene.cue.visible) << "the cue hides while the shot plays";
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
  // a ghost ball in front of the apex, with the object and cue lines after it;
  // the cue ball in hand carries its ring; the kitchen line comes last.
  ASSERT_EQ(scene.lines.size(), 5u);
  const auto& ring = scene.lines[3]->Points();
  ASSERT_FALSE(ring.empty());
  const Vec3 ball = cue.BallControllers[0].position;
  EXPECT_NEAR(std::hypot(ring[0].x - ball.x, ring[0].z - ball.z), cue.ballRadius * 1.35f, 1e-3f);
  const auto& aim = scene.lines[0]->Points();
  ASSERT_EQ(aim.size(), 2u);
  EXPECT_NEAR(aim[0].x, cue.BallControllers[0].position.x, 1e-4f);
  EXPECT_GT(aim[1].x, aim[0].x) << "toward the rack";

  engine.Context<Player>().player_type = PLAYER_TYPE::AI;
  engine.Step(0.02f);
  ASSERT_EQ(scene.lines.size(), 1u) << "no guide while the computer shoots";
  EXPECT_NEAR(scene.lines[0]->Points()[0].x, -8.628126f, 1e-5f) << "only the kitchen line";
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(MatchView, TheResultTextsNameTheWinnerTheGameAndTheShots) {
  ShotSettings practice;
  practice.computerOpponent = true;
  practice.computer.ai_level = AI_LEVEL::MEDIUM_LEVEL;
  ShotSettings nine = practice;
  nine.setup = TableSetup::NineBall();
  nine.computer.ai_level = AI_LEVEL::HIGH_LEVEL;
  ShotSettings hotSeat;
  hotSeat.hotSeat = true;
  struct Case {
    const ShotSettings& settings;
    int win, shots;
    const char* title;
    const char* detail;
  } cases[] = {
      {practice, 1, 12, "You win!", "8-Ball against the computer (Medium), 12 shots"},
      {nine, -1, 1, "You lose!", "9-Ball against the computer (High), 1 shot"},
      {hotSeat, -1, 30, "Player 2 wins", "8-Ball, 30 shots"},
      {practice, 0, 3, "", ""},
  };
  for (const Case& c : cases) {
    const ResultTexts t = MatchResultTexts(c.settings, c.win, c.shots);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.detail, c.detail);
  }
}

struct PracticeScene {
  PracticeScene() {
    ShotSettings settings;
    settings.computerOpponent = true;
    engine.Context<GlobalInfo>().showGuideLines = true;
    RegisterWindowMatchScene(engine, settings, {});
    EXPECT_TRUE(engine.LoadScene("Game0"));
    Step(2);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine.Step(0.02f);
      engine.Context<UiEventSystem>().EndFrame();
    }
  }
  Vec2 Screen(Vec3 world) {
    Vec2 p = engine.Context<WorldView>().TableToScreen({world.x, world.y, world.z});
    return {p.x, p.y};
  }
  /// Hidden ones too: every piece of the HUD hangs under its canvas.
  SceneObject& Object(const std::string& name) {
    SceneObject* canvas = engine.Find("MatchHudCanvas");
    SceneObject* go = canvas ? canvas->FindChild(name) : nullptr;
    EXPECT_NE(go, nullptr) << name;
    return *go;
  }
  Image& ImageOf(const std::string& name) { return *Object(name).Get<Image>(); }
  MatchHud& hud() { return *engine.Context<ShotInstances>().hud; }
  CueController& cue() { return *engine.Context<ShotInstances>().cueController; }
  const SceneView& scene() { return engine.Context<WorldView>().scene; }

  Engine engine;
};

TEST(MatchView, TheTopBarShowsEachSidesBallsAndTheyLeaveAsTheyDrop) {
  PracticeScene s;
  EXPECT_EQ(s.Object("PlayerName").Get<Text>()->text, "Player");
  EXPECT_EQ(s.Object("OpponentName").Get<Text>()->text, "Computer");
  EXPECT_FALSE(s.Object("PlayerBall0").activeFlag()) << "no rows on an open table";

  s.hud().SetIsFullBall(false);
  s.hud().SetFullBall();
  s.Step();
  ASSERT_TRUE(s.Object("PlayerBall0").activeFlag());
  EXPECT_EQ(s.ImageOf("PlayerBall0").sprite, "ball_9");
  EXPECT_EQ(s.ImageOf("PlayerBall6").sprite, "ball_15");
  EXPECT_EQ(s.ImageOf("OpponentBall0").sprite, "ball_1");
  EXPECT_FALSE(s.Object("NineBall0").activeFlag());

  s.hud().SetBallOut(9);
  s.Step();
  EXPECT_FALSE(s.Object("PlayerBall0").activeFlag());
  EXPECT_TRUE(s.Object("PlayerBall1").activeFlag());
}

TEST(MatchView, PocketMarkersSitOnThePocketsWhileACallIsAskedOrMade) {
  PracticeScene s;
  for (int j = 0; j < 6; ++j) EXPECT_FALSE(s.Object("PocketMarker" + std::to_string(j)).activeFlag());
  s.hud().ShowBlink(true, -1);
  s.Step();
  for (int j = 0; j < 6; ++j) {
    SceneObject& marker = s.Object("PocketMarker" + std::to_string(j));
    ASSERT_TRUE(marker.activeFlag());
    const Vec2 want = s.Screen(Holes::GetHole(0, j)->pos);
    const LayoutRect& rt = marker.rect();
    EXPECT_NEAR(rt.offset.x + rt.sizeAdjust.x / 2, want.x, 0.01f);
    EXPECT_NEAR(rt.offset.y + rt.sizeAdjust.y / 2, want.y, 0.01f);
  }
  s.hud().ShowBlink(false, 3);
  s.Step();
  for (int j = 0; j < 6; ++j) EXPECT_EQ(s.Object("PocketMarker" + std::to_string(j)).activeFlag(), j == 3);
}

TEST(MatchView, TheIdleHintRingsThePlayersBallsAndTheMasseBoostSwapsTheGuideForItsPreview) {
  PracticeScene s;
  const size_t guideLines = s.scene().lines.size();
  ASSERT_EQ(guideLines, 5u) << "the guide's three lines, the ring of the cue ball in hand, the kitchen line";
  s.hud().SetIsFullBall(true);
  s.hud().SetFullBall();
  s.hud().ShowIdleHint();
  s.Step();
  EXPECT_EQ(s.scene().lines.size(), guideLines + 7) << "a ring on each solid";
  s.hud().DeactivateBallEffect();

  s.engine.Context<Player>().masse = true;
  s.Step();
  const auto& lines = s.scene().lines;
  ASSERT_FALSE(lines.empty());
  const auto& path = lines[0]->Points();
  ASSERT_GT(path.size(), 2u) << "the simulated path, not a straight guide";
  EXPECT_NEAR(path[0].x, s.cue().BallControllers[0].position.x, 0.05f);
  EXPECT_GT(path.back().x, path[0].x) << "toward the rack";
}

TEST(MatchView, LeavingTheMatchSceneTakesItsLinesOutOfTheDrawnScene) {
  PracticeScene s;
  s.engine.RegisterScene("MainLobby0", [](Engine&) {});
  ASSERT_EQ(s.scene().lines.size(), 5u) << "the guide, the ring and the kitchen line are shown";
  // A load outside a frame destroys the view at once; the new match view has
  // drawn nothing yet.
  ASSERT_TRUE(s.engine.LoadScene("Game0"));
  EXPECT_TRUE(s.scene().lines.empty());
  s.Step(2);
  ASSERT_EQ(s.scene().lines.size(), 5u);
  ASSERT_TRUE(s.engine.LoadScene("MainLobby0"));
  EXPECT_TRUE(s.scene().lines.empty());
}

TEST(MatchView, TheResultScreenFollowsTheDecidingShotAndPlayAgainStartsAFreshMatch) {
  PracticeScene s;
  SceneObject& result = s.Object("ResultPanel");
  EXPECT_FALSE(result.activeFlag());
  s.engine.Context<Player>().win = 1;
  s.Step(10);
  EXPECT_FALSE(result.activeFlag()) << "the table first";
  s.Step(static_cast<int>(MatchView::kResultDelay / 0.02f));
  ASSERT_TRUE(result.activeFlag());
  EXPECT_EQ(s.Object("ResultTitle").Get<Text>()->text, "You win!");
  EXPECT_FALSE(s.Object("BackToLobby").activeFlag()) << "no lobby in this engine";

  // The button's centre: the panel's corner plus the button's offset and half size.
  const Vec2 corner = result.rect().offset + s.Object("PlayAgain").rect().offset;
  const Vec2 centre = corner + s.Object("PlayAgain").rect().sizeAdjust * 0.5f;
  s.engine.Context<UiEventSystem>().PointerDown(centre);
  s.Step();
  s.engine.Context<UiEventSystem>().PointerUp(centre);
  s.Step(2);
  EXPECT_EQ(s.engine.Context<Player>().win, 0);
  EXPECT_EQ(s.cue().strikeCount, 0);
  EXPECT_FALSE(s.Object("ResultPanel").activeFlag());
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(MatchView, TheComputersCueIsSeenAimingAndPullingBackBeforeItsStrike) {
  PracticeScene s;
  CueController& cue = s.cue();
  s.engine.Context<Player>().player_type = PLAYER_TYPE::AI;
  const Vec3 ball = cue.BallControllers[0].position;
  bool turned = false;
  Vec3 firstForward = cue.cuePivotForward;
  // The break waits 3 s, then the script wanders, swings and pulls back.
  for (int i = 0; i < 800 && cue.cueDisplacement < 3.0f && cue.strikeCount == 0; ++i) {
    s.Step();
    EXPECT_TRUE(s.scene().cue.visible) << "step " << i;
    if (std::fabs(cue.cuePivotForward.x - firstForward.x) > 0.05f) turned = true;
  }
  EXPECT_TRUE(turned) << "the cue wandered";
  ASSERT_GE(cue.cueDisplacement, 3.0f);
  EXPECT_EQ(cue.strikeCount, 0);
  // The tip sits behind the ball by the pull-back, along the cue.
  const Vec3 tip = s.scene().cue.tip;
  const float back = std::hypot(tip.x - ball.x, tip.z - ball.z);
  EXPECT_GT(back, cue.cueDisplacement);
  EXPECT_LT(back, cue.cueDisplacement + cue.ballRadius + 0.3f);
  for (int i = 0; i < 400 && cue.strikeCount == 0; ++i) s.Step();
  EXPECT_EQ(cue.strikeCount, 1);
  s.Step();
  EXPECT_FALSE(s.scene().cue.visible) << "hidden while the shot plays";
}

}  // namespace
}  // namespace pool
