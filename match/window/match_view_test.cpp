// The window's match table without a window: the pointer in layout points goes
// through the same view and camera the window uses.

#include "match/window/match_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "physics/table_geometry.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/cue_aim.h"

namespace pool {
namespace {

// Checks the match table's picture and HUD without a window. A test loads the scene "Game0", then
// either sends pointer events in layout points or writes straight into the controllers, the HUD
// and the player held in the engine's contexts. Those writes reach the picture through the next
// 0.02 s step, so a test steps before it reads the WorldView scene, the HUD objects or the cue
// controller. WindowScene is two players at one device with its sounds recorded, while
// PracticeScene plays the computer with the guide lines on. Positions on the table go through the
// same camera as the drawing, so a tap lands where the ball is drawn.
struct WindowScene {
  WindowScene() {
    // Keeps each sound's name in order and drops the second argument. The callback holds this
    // fixture's address, so the fixture must not be copied or moved.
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
      // One pass is a fiftieth of a second, so waits in the tests are counted in frames: 1.5 s is
      // 75 passes. A pointer event sent before the pass is there for this step to act on.
      engine.Step(0.02f);
      ui().EndFrame();  // as the window loop does after each frame
    }
  }
  UiEventSystem& ui() { return engine.Context<UiEventSystem>(); }
  // World point to layout points by the current camera, so presses keep hitting their target if
  // the camera or the table's scale changes.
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
  // The rack lies at greater x than the cue ball, so a cue aimed at it has its tip at a smaller x
  // than the ball.
  EXPECT_LT(scene.cue.tip.x, s.cue().BallControllers[0].position.x) << "behind the ball, pointing at the rack";
  EXPECT_EQ(s.engine.Context<WorldView>().camera.half_height, MatchView::kCameraHalfHeight);
}

TEST(MatchView, TurnClockShowsWholeSecondsUpAndTurnsRedAtTheWarning) {
  // The edges of the rounding and of the warning: 10.01 still rounds up to 11 and is not red,
  // exactly 10 is already red, 0.2 shows 1 rather than 0, and a clock that ran past its end shows
  // 0, never a negative number.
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

TEST(MatchView, EachSideHasItsClockPictureWithItsSecondsAndTheRunningOneTurnsRed) {
  WindowScene s;
  SceneObject* canvas = s.engine.Find("MatchHudCanvas");
  ASSERT_NE(canvas, nullptr);
  SceneObject* mine = canvas->FindChild("PlayerClock");
  SceneObject* theirs = canvas->FindChild("OpponentClock");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_TRUE(mine->activeFlag()) << "the breaker's clock shows";
  EXPECT_FALSE(theirs->activeFlag());
  Text* seconds = mine->FindChild("PlayerClockSeconds")->Get<Text>();
  Image* fill = mine->FindChild("PlayerClockFill")->Get<Image>();
  EXPECT_EQ(seconds->text, "30");
  EXPECT_GT(fill->color.g, fill->color.r);
  // The step that follows may take a little off the clock, so the text is checked as at most 9,
  // the rounded-up value of 8.5, and not as an exact string.
  s.cue().clock_left = 8.5f;
  s.Step();
  EXPECT_LE(std::stoi(seconds->text), 9);
  // The controller's clock is read after the step, so the picture must match whatever time is left
  // then: about 8.5 of 30 seconds, a fill near 0.28.
  EXPECT_NEAR(fill->fillAmount, s.cue().clock_left / 30, 1e-4f) << "the fill empties with the turn";
  EXPECT_GT(fill->color.r, fill->color.g) << "red in the last ten seconds";

  // The other side's turn: its picture shows with its own clock.
  MatchHud& hud = *s.engine.Context<ShotInstances>().hud;
  s.engine.Context<Player>().player_type = PLAYER_TYPE::AI;  // the second player
  hud.DisableBoosts();
  hud.ShowOpponentClock();
  // 21.2 shows as 22, and still would after one frame's 0.02 s is taken off, so this text can be
  // compared exactly.
  s.cue().clock_right = 21.2f;
  s.Step();
  EXPECT_FALSE(mine->activeFlag());
  ASSERT_TRUE(theirs->activeFlag());
  EXPECT_EQ(theirs->FindChild("OpponentClockSeconds")->Get<Text>()->text, "22");
}

TEST(MatchView, TapSpinAndPullInTheWindowTakeAShotThatPlaysWithSound) {
  WindowScene s;
  CueController& cue = s.cue();
  // Tap ball 3: the cue turns to it.
  const Vec3 target = cue.BallControllers[3].position;
  // Press and release get a step each, so the view meets them in separate frames, as with a real
  // tap.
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
  // The spin is the drag's offset from the centre divided by the ball's radius. Moving 1.8 to the
  // right on a ball of radius 1.8 gives PositionX 1 and leaves PositionY at 0.
  s.ui().PointerMove(s.Screen(spin + Vec3(MatchView::kSpinRadius, 0, 0)));
  s.Step();
  s.ui().PointerUp(s.Screen(spin + Vec3(MatchView::kSpinRadius, 0, 0)));
  s.Step();
  EXPECT_NEAR(cue.cueBallPivot.PositionX, 1.0f, 1e-3f);
  EXPECT_NEAR(cue.cueBallPivot.PositionY, 0.0f, 1e-3f);
  EXPECT_FALSE(cue.PowerBar.isDragging) << "the spin ball's touch is not the bar's";

  // Pull the bar and let go.
  const float x = (MatchView::kBarLeft + MatchView::kBarRight) / 2;
  // The press is at x 21.75, the middle of the bar, and z 2, inside its span from -10 to 4.
  // Pulling down to z -4 is 6 units and reads as 0.6, whereas 6 of the drawn bar's 14 units would
  // be about 0.43.
  s.ui().PointerDown(s.Screen({x, 0, 2}));
  s.Step();
  s.ui().PointerMove(s.Screen({x, 0, -4}));
  s.Step(2);
  EXPECT_NEAR(cue.PowerBar.displacementVal, 0.6f, 2e-3f);
  s.ui().PointerUp(s.Screen({x, 0, -4}));
  s.Step(5);
  EXPECT_EQ(cue.strikeCount, 1);
  EXPECT_FALSE(s.engine.Context<WorldView>().scene.cue.visible) << "the cue hides while the shot plays";
  // Bounds the wait at 3000 frames, 60 s of table time, so a shot that never ends fails the check
  // below instead of hanging the test.
  int frames = 0;
  while (s.engine.Context<ShotInstances>().cueShotChecker->turnEndCount == 0 && frames++ < 3000) s.Step();
  EXPECT_EQ(s.engine.Context<ShotInstances>().cueShotChecker->turnEndCount, 1);
  ASSERT_FALSE(s.sounds.empty());
  // The strike must be heard before any ball contact, so the order of the recorded names matters
  // here, not just their presence.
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
  // An empty sound output is passed: the match has to load and play without one.
  RegisterWindowMatchScene(engine, settings, {});
  ASSERT_TRUE(engine.LoadScene("Game0"));
  for (int i = 0; i < 3; ++i) {
    engine.Step(0.02f);
    engine.Context<UiEventSystem>().EndFrame();
  }
  CueController& cue = *engine.Context<ShotInstances>().cueController;
  // A reference into the context, not a copy, so the checks after a later step see the newest
  // frame.
  const SceneView& scene = engine.Context<WorldView>().scene;
  // The cue faces the rack at the break: the aim line (over its dark
  // under-line) runs from the cue ball to the ghost ball in front of the apex,
  // with the object and cue lines after it; the cue ball in hand carries its
  // ring; the kitchen line comes last.
  ASSERT_EQ(scene.lines.size(), 9u);
  // Lines are found by their place in the drawing order: 0 to 5 are the three guide lines, each
  // after its dark under-line, 6 is the ghost ball, 7 the ring of the cue ball in hand and 8 the
  // kitchen line. Drawing them in another order breaks these indexes.
  const auto& ring = scene.lines[7]->Points();
  ASSERT_FALSE(ring.empty());
  const Vec3 ball = cue.BallControllers[0].position;
  // The ring is drawn at 1.35 ball radii, outside the ball's edge. The ghost ball below is checked
  // at exactly one radius.
  EXPECT_NEAR(std::hypot(ring[0].x - ball.x, ring[0].z - ball.z), cue.ballRadius * 1.35f, 1e-3f);
  const auto& aim = scene.lines[1]->Points();
  ASSERT_EQ(aim.size(), 2u);
  EXPECT_NEAR(aim[0].x, cue.BallControllers[0].position.x, 1e-4f);
  EXPECT_GT(aim[1].x, aim[0].x) << "toward the rack";
  // The ghost ball: a ring of the cue ball's size around the aim line's end,
  // touching the apex ball.
  const auto& ghost = scene.lines[6]->Points();
  ASSERT_EQ(ghost.size(), 24u);
  EXPECT_NEAR(std::hypot(ghost[0].x - aim[1].x, ghost[0].z - aim[1].z), cue.ballRadius, 1e-3f);
  float nearest = 100;
  // Starts at 1 to leave out the cue ball. Two equal balls that touch have their centres two radii
  // apart, so the nearest racked ball must be that far from the aim line's end.
  for (size_t i = 1; i < cue.BallControllers.size(); ++i) {
    const Vec3 b = cue.BallControllers[i].position;
    nearest = std::min(nearest, std::hypot(aim[1].x - b.x, aim[1].z - b.z));
  }
  EXPECT_NEAR(nearest, 2 * cue.ballRadius, 0.02f) << "the ghost touches the apex ball";

  // Handing the turn to the computer is enough to drop the guide and the ring on the next frame;
  // the kitchen line does not depend on whose turn it is.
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
  // Copied from the practice settings, so it keeps the computer opponent and differs in the table
  // setup and the level.
  ShotSettings nine = practice;
  nine.setup = TableSetup::NineBall();
  nine.computer.ai_level = AI_LEVEL::HIGH_LEVEL;
  ShotSettings hotSeat;
  hotSeat.hotSeat = true;
  // The settings are held by reference, so the three objects above must outlive the table. The
  // rows cover a win, a loss with the singular "1 shot", a hot-seat result that names the player
  // instead of saying "You lose!", and an undecided match, which gives two empty texts.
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

// The flag for the guide lines lives in GlobalInfo, outside the match settings. The constructor
// steps twice, so a test starts with the guide already drawn.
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
    // The canvas is looked up on each call because loading the scene again builds a new one. A
    // reference kept from before a reload no longer belongs to the current HUD. The name passed
    // must be one the canvas holds.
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

  // False puts the player on the stripes: slots 0 to 6 show balls 9 to 15, and the opponent's row
  // starts at ball 1. The rows appear after SetFullBall and a step.
  s.hud().SetIsFullBall(false);
  s.hud().SetFullBall();
  s.Step();
  ASSERT_TRUE(s.Object("PlayerBall0").activeFlag());
  EXPECT_EQ(s.ImageOf("PlayerBall0").sprite, "ball_9");
  EXPECT_EQ(s.ImageOf("PlayerBall6").sprite, "ball_15");
  EXPECT_EQ(s.ImageOf("OpponentBall0").sprite, "ball_1");
  EXPECT_FALSE(s.Object("NineBall0").activeFlag());

  // Each slot belongs to one ball. Dropping the 9 hides slot 0, and the 10 stays in slot 1 rather
  // than moving up.
  s.hud().SetBallOut(9);
  s.Step();
  EXPECT_FALSE(s.Object("PlayerBall0").activeFlag());
  EXPECT_TRUE(s.Object("PlayerBall1").activeFlag());
}

TEST(MatchView, PocketMarkersSitOnThePocketsWhileACallIsAskedOrMade) {
  PracticeScene s;
  for (int j = 0; j < 6; ++j) EXPECT_FALSE(s.Object("PocketMarker" + std::to_string(j)).activeFlag());
  // True with -1 asks for a call, so all six pockets are marked. False with a pocket's index is a
  // call already made, and that one marker stays.
  s.hud().ShowBlink(true, -1);
  s.Step();
  for (int j = 0; j < 6; ++j) {
    SceneObject& marker = s.Object("PocketMarker" + std::to_string(j));
    ASSERT_TRUE(marker.activeFlag());
    const Vec2 want = s.Screen(Holes::GetHole(0, j)->pos);
    const LayoutRect& rt = marker.rect();
    // A marker's offset is its lower-left corner, so half its size is added to get the centre,
    // which must fall on the pocket's projected position.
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
  ASSERT_EQ(guideLines, 9u) << "the guide's lines and ghost ball, the ring of the cue ball in hand, the kitchen line";
  s.hud().SetIsFullBall(true);
  s.hud().SetFullBall();
  s.hud().ShowIdleHint();
  s.Step();
  int idleRings = 0;
  // The hint's rings are told from the other lines by being closed and yellow: strong red and
  // green with little blue. Seven are expected, one for each of the solids 1 to 7.
  for (const LineRenderer* l : s.scene().lines)
    if (l->loop && l->color.r > 0.9f && l->color.g > 0.9f && l->color.b < 0.5f) ++idleRings;
  EXPECT_EQ(idleRings, 7) << "a ring on each solid";
  s.hud().DeactivateBallEffect();

  s.engine.Context<Player>().masse = true;
  s.Step();
  const auto& lines = s.scene().lines;
  ASSERT_FALSE(lines.empty());
  const auto& path = lines[0]->Points();
  // A straight guide line has two points. More than two in the first line shows that the simulated
  // curve has taken the guide's place.
  ASSERT_GT(path.size(), 2u) << "the simulated path, not a straight guide";
  EXPECT_NEAR(path[0].x, s.cue().BallControllers[0].position.x, 0.05f);
  EXPECT_GT(path.back().x, path[0].x) << "toward the rack";
}

TEST(MatchView, LeavingTheMatchSceneTakesItsTableBallsAndLinesOutOfTheDrawnScene) {
  PracticeScene s;
  // An empty scene is enough for the lobby, since what is checked is what the match leaves behind
  // when it goes.
  s.engine.RegisterScene("MainLobby0", [](Engine&) {});
  ASSERT_EQ(s.scene().lines.size(), 9u) << "the guide, the ring and the kitchen line are shown";
  EXPECT_TRUE(s.scene().show_table);
  EXPECT_FALSE(s.scene().balls.empty());
  // A load outside a frame destroys the view at once; the new match view has
  // drawn nothing yet, but shows the table.
  ASSERT_TRUE(s.engine.LoadScene("Game0"));
  // The scene holds pointers to lines that are members of the view. They must be taken out before
  // the view is destroyed, or the next drawing would read freed memory.
  EXPECT_TRUE(s.scene().lines.empty());
  EXPECT_TRUE(s.scene().show_table);
  s.Step(2);
  // Nine again, not more: the new view's lines replace the old ones and do not pile up over the
  // two frames.
  ASSERT_EQ(s.scene().lines.size(), 9u);
  // The lobby's screens cover the table: none of it is drawn under them.
  ASSERT_TRUE(s.engine.LoadScene("MainLobby0"));
  EXPECT_TRUE(s.scene().lines.empty());
  EXPECT_FALSE(s.scene().show_table);
  EXPECT_TRUE(s.scene().balls.empty());
  EXPECT_FALSE(s.scene().cue.visible);
}

TEST(MatchView, TheResultScreenFollowsTheDecidingShotAndPlayAgainStartsAFreshMatch) {
  PracticeScene s;
  SceneObject& result = s.Object("ResultPanel");
  EXPECT_FALSE(result.activeFlag());
  s.engine.Context<Player>().win = 1;
  // Ten frames are 0.2 s, well short of the 1.5 s delay. The 75 frames after them bring the total
  // to 1.7 s, past it.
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
  // Fetched anew, because playing again reloaded the scene and the earlier reference belongs to
  // the match that is gone.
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
    // A change of more than 0.05 in the direction's x counts as wandering, so tiny numeric drift
    // does not pass for it.
    if (std::fabs(cue.cuePivotForward.x - firstForward.x) > 0.05f) turned = true;
  }
  EXPECT_TRUE(turned) << "the cue wandered";
  // The loop also ends after 800 frames, 16 s, or at a strike, so this makes sure it ended because
  // the cue was pulled back far enough.
  ASSERT_GE(cue.cueDisplacement, 3.0f);
  EXPECT_EQ(cue.strikeCount, 0);
  // The tip sits behind the ball by the pull-back, along the cue.
  const Vec3 tip = s.scene().cue.tip;
  const float back = std::hypot(tip.x - ball.x, tip.z - ball.z);
  // The tip starts near the ball's surface, so its distance from the centre is the pull-back plus
  // about one radius. For a pull-back of 3 it must lie above 3 and below 3.3 plus the radius.
  EXPECT_GT(back, cue.cueDisplacement);
  EXPECT_LT(back, cue.cueDisplacement + cue.ballRadius + 0.3f);
  for (int i = 0; i < 400 && cue.strikeCount == 0; ++i) s.Step();
  EXPECT_EQ(cue.strikeCount, 1);
  s.Step();
  EXPECT_FALSE(s.scene().cue.visible) << "hidden while the shot plays";
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

// A red line of the scene that rings `centre` (the wrong-ball marker's ring).
bool RedRingAround(const SceneView& scene, Vec3 centre) {
  for (const LineRenderer* l : scene.lines) {
    // Skips the strokes of the marker's cross, which are not closed, and lines of other colours.
    // Skipping empty lines also keeps the division below from dividing by zero.
    if (!l->loop || l->color.r < 0.9f || l->color.g > 0.2f || l->Points().empty()) continue;
    Vec3 mid;
    for (const Vec3& p : l->Points()) mid = mid + p;
    // The average of a ring's points is its centre wherever the ring starts, so the test need not
    // know the order of its points.
    mid = mid * (1.0f / static_cast<float>(l->Points().size()));
    if (std::hypot(mid.x - centre.x, mid.z - centre.z) < 0.05f) return true;
  }
  return false;
}

TEST(MatchView, TheGuideMarksABallOfTheWrongGroupInAMatchOfTwoPlayersToo) {
  WindowScene s;  // two players at one device: no computer, the guide still draws
  s.engine.Context<GlobalInfo>().showGuideLines = true;
  CueController& cue = s.cue();
  MatchHud& hud = *s.engine.Context<ShotInstances>().hud;
  hud.SetIsFullBall(true);
  hud.SetFullBall();  // the first player is on solids
  s.Step();
  // A stripe and a solid out in the open, each faced in turn.
  const Vec3 stripe(-3, 0, 5.5f), solid(-3, 0, -5.5f);
  // Both balls are moved by writing their positions, to opposite sides of the table's middle, so
  // each can be faced without the other in the way.
  cue.BallControllers[9].position = stripe;
  cue.BallControllers[2].position = solid;
  cue.FacePoint(stripe);
  s.Step();
  const SceneView& scene = s.engine.Context<WorldView>().scene;
  EXPECT_TRUE(cue.aimGuide.wrongShot.active);
  EXPECT_TRUE(RedRingAround(scene, stripe)) << "the marker on the stripe";
  EXPECT_FALSE(cue.aimGuide.LineCollision.active) << "no lines toward an illegal ball";

  // The balls stay put and the aim alone changes, so this also shows that the marker and its state
  // are cleared once the cue faces a legal ball.
  cue.FacePoint(solid);
  s.Step();
  EXPECT_FALSE(RedRingAround(scene, stripe));
  EXPECT_FALSE(RedRingAround(scene, solid));
  EXPECT_TRUE(cue.aimGuide.LineCollision.active) << "a legal ball gets its lines";
}

TEST(MatchView, TheExitMenuAsksFirstAndLeavingLosesTheMatchAndFadesTheTable) {
  PracticeScene s;
  UiEventSystem& ui = s.engine.Context<UiEventSystem>();
  SceneObject& button = s.Object("ExitButton");
  SceneObject& menu = s.Object("ExitMenu");
  ASSERT_TRUE(button.activeFlag());
  EXPECT_FALSE(menu.activeFlag());
  ASSERT_TRUE(ui.Click(button));
  s.Step();
  ASSERT_TRUE(menu.activeFlag());
  EXPECT_FALSE(button.activeFlag());
  // While the menu asks, a tap on a ball does not aim.
  const Vec3 forward = s.cue().cuePivotForward;
  const Vec3 ball = s.cue().BallControllers[5].position;
  ui.PointerDown(s.Screen(ball));
  s.Step();
  ui.PointerUp(s.Screen(ball));
  s.Step();
  // Compared exactly: with the menu open the press must not touch the aim at all, not even by a
  // rounding step.
  EXPECT_EQ(s.cue().cuePivotForward.x, forward.x);
  EXPECT_EQ(s.cue().cuePivotForward.z, forward.z);

  ASSERT_TRUE(ui.ClickByName("ExitCancel"));
  s.Step();
  EXPECT_FALSE(menu.activeFlag());
  EXPECT_EQ(s.engine.Context<Player>().win, 0) << "staying plays on";

  ASSERT_TRUE(ui.Click(button));
  s.Step();
  ASSERT_TRUE(ui.ClickByName("ExitConfirm"));
  s.Step();
  // Leaving sets the same value as losing on the table, so the fade and the result screen follow
  // by the usual path after the usual delay.
  EXPECT_EQ(s.engine.Context<Player>().win, -1) << "leaving is a loss";
  EXPECT_FALSE(menu.activeFlag());
  EXPECT_FALSE(button.activeFlag());
  s.Step(static_cast<int>(MatchView::kResultDelay / 0.02f) + 1);
  // The result panel lies outside the fading group, which is why it can show while the match's
  // pieces have gone to zero.
  EXPECT_FLOAT_EQ(s.Object("InMatchCanvas").Get<FadeGroup>()->alpha, 0.0f) << "the table's pieces faded";
  ASSERT_TRUE(s.Object("ResultPanel").activeFlag());
  EXPECT_EQ(s.Object("ResultTitle").Get<Text>()->text, "You lose!");
}

TEST(MatchView, TheFineAimSwitchTogglesTheGridAndItsPressDoesNotAim) {
  PracticeScene s;
  const Vec3 forward = s.cue().cuePivotForward;
  ASSERT_TRUE(s.engine.Context<UiEventSystem>().ClickByName("FineAimButton"));
  s.Step();
  EXPECT_TRUE(s.cue().isSensitive);
  // The click goes to the button by name, and the view must keep that press from the table, or
  // turning on fine aim would also turn the cue.
  EXPECT_FALSE(s.cue().canControlled) << "the table did not take the press";
  EXPECT_EQ(s.cue().cuePivotForward.x, forward.x);
  ASSERT_TRUE(s.engine.Context<UiEventSystem>().ClickByName("FineAimButton"));
  s.Step();
  EXPECT_FALSE(s.cue().isSensitive);
}

TEST(MatchView, TheFourThreeLayoutRaisesTheSpinBallAndPutsTheExitButtonRight) {
  Engine engine;
  ShotSettings settings;
  settings.hotSeat = true;
  settings.screenType = 1;
  RegisterWindowMatchScene(engine, settings, {});
  ASSERT_TRUE(engine.LoadScene("Game0"));
  for (int i = 0; i < 2; ++i) {
    engine.Step(0.02f);
    engine.Context<UiEventSystem>().EndFrame();
  }
  SceneObject* canvas = engine.Find("MatchHudCanvas");
  ASSERT_NE(canvas, nullptr);
  const Vec2 exit = canvas->FindChild("ExitButton")->rect().offset;
  EXPECT_EQ(exit.x, GameScreenChanges::kMobile.exitButton.x);
  const Vec3 spin = GameScreenChanges::kMobile.pivotSelector;
  const Vec2 c = engine.Context<WorldView>().TableToScreen({spin.x, 0, spin.z});
  const LayoutRect& ball = canvas->FindChild("SpinBall")->rect();
  EXPECT_NEAR(ball.offset.x + ball.sizeAdjust.x / 2, c.x, 0.01f);
  EXPECT_NEAR(ball.offset.y + ball.sizeAdjust.y / 2, c.y, 0.01f);
  // A drag on the raised spin ball sets the spin.
  UiEventSystem& ui = engine.Context<UiEventSystem>();
  // One radius up the table in world z is the top edge of the spin ball, so the drag gives
  // PositionY 1. It starts from the moved centre; the default one would not match this layout.
  const Vec2 edge = engine.Context<WorldView>().TableToScreen({spin.x, 0, spin.z + MatchView::kSpinRadius});
  ui.PointerDown(c);
  engine.Step(0.02f);
  ui.EndFrame();
  ui.PointerMove(edge);
  engine.Step(0.02f);
  ui.EndFrame();
  ui.PointerUp(edge);
  engine.Step(0.02f);
  ui.EndFrame();
  EXPECT_NEAR(engine.Context<ShotInstances>().cueController->cueBallPivot.PositionY, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(MatchView, HiddenFurnitureTakesTheBallsTheCueAndTheNamesOffTheScreen) {
  PracticeScene s;
  s.cue().SetOtherElementsVisible(false);
  s.Step();
  for (const BallView& b : s.scene().balls) EXPECT_FALSE(b.visible) << b.number;
  EXPECT_FALSE(s.scene().cue.visible);
  // The name's text is emptied while its object stays in place, so the check reads the string, and
  // showing the furniture again must fill it back in.
  EXPECT_TRUE(s.Object("PlayerName").Get<Text>()->text.empty());
  s.cue().SetOtherElementsVisible(true);
  s.Step();
  EXPECT_TRUE(s.scene().balls[0].visible);
  EXPECT_TRUE(s.scene().cue.visible);
  EXPECT_EQ(s.Object("PlayerName").Get<Text>()->text, "Player");
}

}  // namespace
}  // namespace pool
