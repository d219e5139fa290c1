// The match in the real window (under Xvfb in the test run): synthetic mouse
// events tap a ball and pull the power bar, the shot plays, and the picture
// shows the balls where the views say.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "match/window/table_view.h"
#include "engine/sdl/window_app.h"
#include "engine/sdl/window_test_input.h"
#include "engine/ui/widgets.h"
#include "match/tutorial_component.h"
#include "match/window/match_view.h"
#include "physics/table_geometry.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {
namespace {

class WindowMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    app = std::make_unique<WindowApp>(engine);
    ASSERT_TRUE(app->Open({}));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
    app->renderer()->SetTable(TableShapeOfGame());
    ShotSettings settings;
    settings.hotSeat = true;
    RegisterWindowMatchScene(engine, settings, [this](const std::string& s, float v) {
      app->sounds().Play(s, v);
      ++sounds;
    });
    ASSERT_TRUE(engine.LoadScene("Game0"));
    app->RunFrame(0.02f);
  }
  void TearDown() override { app.reset(); }

  CueController& cue() { return *engine.Context<ShotInstances>().cueController; }

  Vec2 Screen(Vec3 world) {
    Vec2 p = app->view().TableToScreen({world.x, world.y, world.z});
    return {p.x, p.y};
  }
  void PushMouse(Uint32 type, Vec3 world) {
    SDL_Event e = MouseEventAt(*app, type, Screen(world));
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame(0.02f);
  }
  Rgba PixelAt(const Bitmap& shot, Vec2 p) { return PixelAtLayout(*app, shot, p); }

  Engine engine;
  std::unique_ptr<WindowApp> app;
  int sounds = 0;
};

TEST_F(WindowMatchTest, APlayerTapsPullsAndReleasesAndTheShotPlaysOnScreen) {
  const Vec3 target = cue().BallControllers[1].position;
  PushMouse(SDL_MOUSEBUTTONDOWN, target);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, target);
  Frames(1);
  EXPECT_GT(cue().cuePivotForward.x, 0.99f) << "the cue points at the apex ball";

  const float barX = (MatchView::kBarLeft + MatchView::kBarRight) / 2;
  PushMouse(SDL_MOUSEBUTTONDOWN, {barX, 0, 3});
  Frames(1);
  PushMouse(SDL_MOUSEMOTION, {barX, 0, -6});
  Frames(2);
  EXPECT_GT(cue().PowerBar.displacementVal, 0.8f);
  PushMouse(SDL_MOUSEBUTTONUP, {barX, 0, -6});
  Frames(3);
  EXPECT_EQ(cue().strikeCount, 1);
  int frames = 0;
  while (engine.Context<ShotInstances>().cueShotChecker->turnEndCount == 0 && frames++ < 3000) Frames(1);
  EXPECT_EQ(engine.Context<ShotInstances>().cueShotChecker->turnEndCount, 1);
  EXPECT_GT(sounds, 2) << "the cue and the break were heard";

  // The picture: the table is drawn and the cue ball shows where its view rests.
  Frames(1);
  app->Draw();
  const Bitmap shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/match.png", shot);
  const Vec3 cueBall = cue().BallControllers[0].position;
  const Rgba white = PixelAt(shot, Screen(cueBall));
  EXPECT_GT(white.r, 170);
  EXPECT_GT(white.g, 170);
  EXPECT_GT(white.b, 170);
  Vec3 free(0, 0, 7.5f);
  for (Vec3 candidate : {Vec3(0, 0, 7.5f), Vec3(-5, 0, -7), Vec3(5, 0, 7), Vec3(-12, 0, 6), Vec3(12, 0, -6)}) {
    bool clear = true;
    for (const BallController& v : cue().BallControllers) {
      const Vec3 d = v.position - candidate;
      if (d.x * d.x + d.z * d.z < 1.5f) clear = false;
    }
    if (clear) {
      free = candidate;
      break;
    }
  }
  const Rgba cloth = PixelAt(shot, Screen(free));
  EXPECT_GT(cloth.g, cloth.r) << "green cloth";
}

TEST_F(WindowMatchTest, APracticeMatchShowsItsRowsMarkersAndResultOnScreen) {
  // The next load plays a practice match against the computer.
  ShotSettings& next = engine.Context<NextMatch>().settings;
  next.hotSeat = false;
  next.computerOpponent = true;
  ASSERT_TRUE(engine.LoadScene("Game0"));
  Frames(2);
  MatchHud& hud = *engine.Context<ShotInstances>().hud;
  hud.SetIsFullBall(true);
  hud.SetFullBall();
  hud.ShowBlink(true, -1);
  Frames(1);
  app->Draw();
  Bitmap shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/practice.png", shot);
  // A marker on the far corner pocket: yellow over the dark pocket.
  const Hole* corner = Holes::GetHole(0, 2);
  ASSERT_NE(corner, nullptr);
  const Rgba marker = PixelAt(shot, Screen(corner->pos + Vec3(0.6f, 0, 0)));
  EXPECT_GT(marker.r, 120);
  EXPECT_GT(marker.r, marker.b + 40) << "yellow";
  // The first solid in the player's row, in ball 1's yellow.
  const Rgba row = PixelAt(shot, {20 + MatchView::kRowBall / 2, MatchView::kRowY + MatchView::kRowBall / 4});
  EXPECT_GT(row.r, 150);
  EXPECT_GT(row.g, 120);
  EXPECT_LT(row.b, 100);

  engine.Context<Player>().win = -1;
  Frames(static_cast<int>(MatchView::kResultDelay / 0.02f) + 2);
  app->Draw();
  shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/result.png", shot);
  const Rgba panel = PixelAt(shot, {640, 420});
  EXPECT_LT(panel.r, 60) << "the result panel covers the table's middle";
  EXPECT_GT(panel.g, panel.r);
}

// The view's lines die with it; the frame drawn next must not reach them.
TEST_F(WindowMatchTest, LeavingAMatchWhileItsGuideIsDrawnDrawsNoFreedLine) {
  ShotSettings& next = engine.Context<NextMatch>().settings;
  next.hotSeat = false;
  next.computerOpponent = true;
  engine.Context<GlobalInfo>().showGuideLines = true;
  ASSERT_TRUE(engine.LoadScene("Game0"));
  Frames(2);
  ASSERT_FALSE(app->view().scene.lines.empty()) << "the guide is drawn";

  // A load between frames, then the window draws before the next step.
  ASSERT_TRUE(engine.LoadScene("Game0"));
  app->Draw();
  Frames(2);
  ASSERT_FALSE(app->view().scene.lines.empty());

  // Play again on the result screen, clicked: the load happens inside a frame.
  engine.Context<Player>().win = 1;
  Frames(static_cast<int>(MatchView::kResultDelay / 0.02f) + 2);
  SceneObject* panel = engine.Find("MatchHudCanvas")->FindChild("ResultPanel");
  ASSERT_TRUE(panel != nullptr && panel->activeFlag());
  SceneObject* again = panel->FindChild("PlayAgain");
  ASSERT_NE(again, nullptr);
  const Vec2 at = panel->rect().offset + again->rect().offset + again->rect().sizeAdjust * 0.5f;
  SDL_Event press = MouseEventAt(*app, SDL_MOUSEBUTTONDOWN, at);
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  Frames(1);
  SDL_Event release = MouseEventAt(*app, SDL_MOUSEBUTTONUP, at);
  ASSERT_EQ(SDL_PushEvent(&release), 1);
  Frames(3);
  EXPECT_EQ(engine.Context<Player>().win, 0) << "a fresh match";
  EXPECT_EQ(cue().strikeCount, 0);
}

// The brightest or reddest pixel of a small patch: lines are a few pixels wide.
template <class Score>
Rgba BestAround(WindowApp& app, const Bitmap& shot, Vec2 at, Score score) {
  Rgba best{};
  int bestScore = -100000;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const Rgba c = PixelAtLayout(app, shot, {at.x + static_cast<float>(dx), at.y + static_cast<float>(dy)});
      if (score(c) > bestScore) {
        bestScore = score(c);
        best = c;
      }
    }
  return best;
}

TEST_F(WindowMatchTest, TheGhostBallAndTheWrongBallMarkerShowOnTheTable) {
  engine.Context<GlobalInfo>().showGuideLines = true;
  MatchHud& hud = *engine.Context<ShotInstances>().hud;
  hud.SetIsFullBall(true);
  hud.SetFullBall();  // the first player is on solids
  // A stripe out in the open, faced: it is not this player's ball.
  const Vec3 stripe(-3, 0, 5.5f);
  cue().BallControllers[9].position = stripe;
  cue().FacePoint(stripe);
  Frames(2);
  ASSERT_TRUE(cue().aimGuide.wrongShot.active);
  app->Draw();
  const Bitmap shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/wrong_ball.png", shot);
  auto redness = [](Rgba c) { return static_cast<int>(c.r) - static_cast<int>(c.g); };
  auto whiteness = [](Rgba c) { return std::min({static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)}); };
  // The marker's ring, beside the stripe.
  const float ring = cue().ballRadius * 1.45f;
  const Rgba red = BestAround(*app, shot, Screen(stripe + Vec3(0, 0, ring)), redness);
  EXPECT_GT(red.r, 170);
  EXPECT_LT(red.g, 90) << "red";
  // The ghost ball's ring, beside the aim line where it meets the stripe.
  const Vec3 ghost = cue().aimGuide.aimObject.position;
  const Vec3 F = cue().cuePivotForward;
  const Vec3 side(-F.z, 0, F.x);
  const Rgba white = BestAround(*app, shot, Screen(ghost + side * cue().ballRadius), whiteness);
  EXPECT_GT(white.r, 170);
  EXPECT_GT(white.g, 170);
  EXPECT_GT(white.b, 170);
  // Far from every piece the cloth shows.
  const Rgba cloth = PixelAt(shot, Screen(Vec3(-3, 0, -3)));
  EXPECT_GT(cloth.g, cloth.r);
}

TEST_F(WindowMatchTest, EachPlayersClockShowsOnScreenInItsTurn) {
  auto green = [](Rgba c) { return static_cast<int>(c.g) - static_cast<int>(c.r); };
  // Below the seconds, inside each clock's disc.
  const Vec2 mine = MatchView::kPlayerClockAt + Vec2{MatchView::kClockSize / 2, 8};
  const Vec2 theirs = MatchView::kOpponentClockAt + Vec2{MatchView::kClockSize / 2, 8};
  Frames(1);
  app->Draw();
  Bitmap shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/clock_player.png", shot);
  EXPECT_GT(green(PixelAt(shot, mine)), 60) << "the first player's clock runs";
  EXPECT_LT(green(PixelAt(shot, theirs)), 20) << "the second player's is hidden";

  // The second player's turn.
  MatchHud& hud = *engine.Context<ShotInstances>().hud;
  engine.Context<Player>().player_type = PLAYER_TYPE::AI;
  hud.DisableBoosts();
  hud.ShowOpponentClock();
  Frames(2);
  app->Draw();
  shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/clock_opponent.png", shot);
  EXPECT_LT(green(PixelAt(shot, mine)), 20);
  EXPECT_GT(green(PixelAt(shot, theirs)), 60);
}

TEST_F(WindowMatchTest, TheComputersCueShowsOnScreenWhileItPullsBack) {
  ShotSettings& next = engine.Context<NextMatch>().settings;
  next.hotSeat = false;
  next.computerOpponent = true;
  ASSERT_TRUE(engine.LoadScene("Game0"));
  Frames(1);
  engine.Context<Player>().player_type = PLAYER_TYPE::AI;
  // The break waits 3 s, then the script wanders, swings and pulls back; the
  // engine runs on its own clock and the window draws the last frame.
  for (int i = 0; i < 800 && cue().cueDisplacement < 3.0f && cue().strikeCount == 0; ++i) engine.Step(0.02f);
  ASSERT_GE(cue().cueDisplacement, 3.0f);
  ASSERT_EQ(cue().strikeCount, 0);
  app->RunFrame(0.02f);
  app->Draw();
  const Bitmap shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/computer_cue.png", shot);
  const CueView& drawn = app->view().scene.cue;
  ASSERT_TRUE(drawn.visible);
  // Along the rod, a few units behind the pulled-back tip: the cue's wood,
  // not the cloth.
  const Rgba rod = PixelAt(shot, Screen(drawn.tip + Vec3(drawn.direction.x, 0, drawn.direction.z) * 4.0f));
  EXPECT_GT(rod.r, rod.g) << "the cue over the cloth";
}

TEST_F(WindowMatchTest, TheExitMenuOpensOnScreenAndLeavingEndsTheMatchAsALoss) {
  SceneObject* canvas = engine.Find("MatchHudCanvas");
  ASSERT_NE(canvas, nullptr);
  SceneObject* exit = canvas->FindChild("ExitButton");
  ASSERT_TRUE(exit != nullptr && exit->activeFlag());
  auto click = [this](Vec2 at) {
    SDL_Event press = MouseEventAt(*app, SDL_MOUSEBUTTONDOWN, at);
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    Frames(1);
    SDL_Event release = MouseEventAt(*app, SDL_MOUSEBUTTONUP, at);
    ASSERT_EQ(SDL_PushEvent(&release), 1);
    Frames(2);
  };
  click(exit->rect().offset + exit->rect().sizeAdjust * 0.5f);
  SceneObject* menu = canvas->FindChild("ExitMenu");
  ASSERT_TRUE(menu != nullptr && menu->activeFlag());
  app->Draw();
  Bitmap shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/exit_menu.png", shot);
  // The menu's brown panel over the table's middle.
  const Rgba panel = PixelAt(shot, menu->rect().offset + Vec2{10, 120});
  EXPECT_GT(panel.r, panel.g) << "brown, not cloth";
  EXPECT_LT(panel.r, 90);

  SceneObject* leave = menu->FindChild("ExitConfirm");
  ASSERT_NE(leave, nullptr);
  click(menu->rect().offset + leave->rect().offset + leave->rect().sizeAdjust * 0.5f);
  EXPECT_EQ(engine.Context<Player>().win, -1) << "leaving is a loss";
  Frames(static_cast<int>(MatchView::kResultDelay / 0.02f) + 2);
  SceneObject* title = canvas->FindChild("ResultTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Get<Text>()->text, "Player 2 wins");
  app->Draw();
  shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/exit_result.png", shot);
  const Rgba result = PixelAt(shot, {640, 420});
  EXPECT_LT(result.r, 60) << "the result panel";
  EXPECT_GT(result.g, result.r);
}

TEST_F(WindowMatchTest, TheFirstMatchHintsShowOnScreenWhileTheTutorialHoldsThemUp) {
  MatchHud& hud = *engine.Context<ShotInstances>().hud;
  TutorialScript& script = TutorialScriptOf(engine);
  script.firstTotorials.isFirstTutorialComplete = true;  // the one-ball tutorial is behind
  auto shown = [this](const char* name) {
    SceneObject* o = engine.Find(name);
    return o != nullptr && o->activeFlag();
  };
  auto yellow = [](Rgba c) { return c.r > 220 && c.g > 180 && c.b < 140; };
  auto snapshot = [this](const std::string& name) {
    app->Draw();
    Bitmap shot = app->ReadPixels();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/" + name + ".png", shot);
    return shot;
  };
  // The hints' panels, near their left edge (clear of their texts).
  auto panel = [this](const char* name) {
    const LayoutRect& rt = engine.Find(name)->rect();
    return rt.offset + Vec2{5, rt.sizeAdjust.y / 2};
  };

  // The first shot's turn end: the clock hint of the side to move, for 3 s.
  EXPECT_FALSE(shown("clockTickIndicatorP"));
  script.CheckCondition();
  Frames(1);
  ASSERT_TRUE(shown("clockTickIndicatorP"));
  EXPECT_FALSE(shown("clockTickIndicatorO"));
  Bitmap shot = snapshot("hint_clock");
  const Vec2 clockHint = panel("clockTickIndicatorP");
  EXPECT_TRUE(yellow(PixelAt(shot, clockHint))) << "drawn beside the player's clock";
  Frames(155);
  EXPECT_FALSE(shown("clockTickIndicatorP")) << "gone after 3 s";
  shot = snapshot("hint_clock_gone");
  EXPECT_FALSE(yellow(PixelAt(shot, clockHint)));

  // A pocketed ball of the player's: the balls-left hint with its number, on the 16:9 layout.
  hud.rows.PlayerBallId = {2, 3, 5};
  hud.hitbyplayer = true;
  script.checkballPotToshow();
  Frames(1);
  ASSERT_TRUE(shown("ballToPotIndicator"));
  EXPECT_FALSE(shown("ballToPotIndicatorIpad"));
  EXPECT_EQ(engine.Find("ballToPotIndicatorText")->Get<Text>()->text, "3");
  shot = snapshot("hint_balls_left");
  EXPECT_TRUE(yellow(PixelAt(shot, panel("ballToPotIndicator"))));

  // The drag hint after the shot follows the cue ball while it may be placed.
  script.dragEffect();
  Frames(1);
  ASSERT_TRUE(shown("dragToPlaceBall"));
  const Vec2 ball = Screen(cue().BallControllers[0].position);
  const LayoutRect& drag = engine.Find("dragToPlaceBall")->rect();
  EXPECT_NEAR(drag.offset.x + drag.sizeAdjust.x / 2, ball.x, 1.0f);
  EXPECT_GT(drag.offset.y, ball.y) << "just above the ball";
  shot = snapshot("hint_drag");
  EXPECT_TRUE(yellow(PixelAt(shot, panel("dragToPlaceBall"))));
  cue().moveAvailable = false;
  Frames(1);
  EXPECT_FALSE(shown("dragToPlaceBall")) << "not once the ball is no longer in hand";

  // With a result no hint stays over the result screen.
  hud.winTheGameIndicator = true;
  Frames(1);
  EXPECT_TRUE(shown("winTheGameIndicator"));
  engine.Context<Player>().win = 1;
  Frames(1);
  EXPECT_FALSE(shown("winTheGameIndicator"));
}

}  // namespace
}  // namespace pool
