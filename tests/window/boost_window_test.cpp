// The boosts in the real window (under Xvfb in the test run): the mouse opens
// the boost panel, presses a boost, and the aid switches on, the count goes
// down once however often it is pressed, and the press never reaches the table.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "engine/sdl/window_app.h"
#include "engine/sdl/window_test_input.h"
#include "engine/ui/widgets.h"
#include "match/boost_buttons.h"
#include "match/window/boost_panel_view.h"
#include "match/window/match_view.h"
#include "match/window/table_view.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {
namespace {

// Plays the boost and spin panels with mouse events pushed into SDL's queue, then compares what
// the widgets show with the counts and shot state behind them. A test first sets the boost counts
// it needs, then calls Start, which loads the match and runs frames until the cue controller has
// started. After that Middle finds where to press, Click presses there, and Shown and CountOf read
// the result. The cue's canControll flag tells whether an open panel is holding back the aiming.
constexpr int kLongLine = static_cast<int>(BOOST_TYPE::LONG_AIMLINE);

class BoostWindowTest : public ::testing::Test {
 protected:
  // The match scene is only registered here, not loaded, so that a test can still change
  // GlobalInfo before Start.
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    app = std::make_unique<WindowApp>(engine);
    ASSERT_TRUE(app->Open({}));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
    engine.log().SetSink([](LogLevel, const std::string&) {});
    app->renderer()->SetTable(TableShapeOfGame());
    ShotSettings settings;
    settings.hotSeat = true;
    RegisterWindowMatchScene(engine, settings, {});
  }
  void TearDown() override { app.reset(); }
  /// Loads the match with these counts and plays until the table is handed over.
  void Start() {
    ASSERT_TRUE(engine.LoadScene("Game0"));
    // Waits at most 200 frames, 4 seconds of game time; the assertion after the loop turns a match
    // that never starts into a failure instead of a hang.
    for (int i = 0; i < 200 && !cue().started; ++i) Frames(1);
    ASSERT_TRUE(cue().started);
    Frames(2);
  }
  // Looks the controller up on each call and dereferences it, so it may be used only once Start
  // has loaded the scene.
  CueController& cue() { return *engine.Context<ShotInstances>().cueController; }
  ShowBoostBtns& boosts() { return *engine.Context<BoostInstances>().panel; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame(0.02f);
  }
  void Click(Vec2 layout) {
    // Press and release go into separate frames, so the widgets see the button held for a frame
    // before it is let go. The assertion leaves only Click on failure, not the calling test.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = MouseEventAt(*app, type, layout);
      ASSERT_EQ(SDL_PushEvent(&e), 1);
      Frames(1);
    }
    Frames(1);
  }
  /// The middle of a shown object, in layout points.
  Vec2 Middle(const std::string& name, const std::string& child = "") {
    SceneObject* o = engine.Find(name);
    if (o != nullptr && !child.empty()) o = o->FindChild(child);
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void; a
    // missing object fails the test and yields the point {0, 0}.
    EXPECT_NE(o, nullptr) << name;
    return o != nullptr ? CanvasRect(*o).center() : Vec2{};
  }
  // A missing object and an inactive one both give null, so the result serves as a plain yes or
  // no, and a non-null one can be searched further.
  SceneObject* Shown(const std::string& name, const std::string& child = "") {
    SceneObject* o = engine.Find(name);
    if (o != nullptr && !child.empty()) o = o->FindChild(child);
    return o != nullptr && o->isActive() ? o : nullptr;
  }
  // Reads the number drawn on the button, not the stored count, so a test can check that the two
  // agree. The chain of lookups expects the panel's objects to exist.
  std::string CountOf(const std::string& boost) {
    SceneObject* n = engine.Find(boost)->FindChild("BoostButton")->FindChild("Boost_NumberFrame")->FindChild("BoostNumber");
    return n->Get<Text>()->text;
  }

  Engine engine;
  std::unique_ptr<WindowApp> app;
};

TEST_F(BoostWindowTest, TheMouseOpensThePanelAndABoostIsSpentOnceWithItsAidOnAndItsCountDown) {
  // One power shot in slot 1, two long aim lines in slot 2 and no masse shot: a boost to use up,
  // one to spend in part and one that must refuse the press.
  engine.Context<GlobalInfo>().boosts = {0, 1, 2, 0};
  Start();
  ASSERT_TRUE(Shown("ShowBoostsButton"));
  EXPECT_TRUE(Shown("ShowBoostsButton", "BoostExistAlert")) << "a boost is owned";
  EXPECT_FALSE(Shown("BoostPanel"));
  // Kept to show at the end that none of the clicks turned the cue.
  const Vec3 aim = cue().cuePivotForward;

  Click(Middle("ShowBoostsButton"));
  ASSERT_TRUE(Shown("BoostPanel")) << "the boost button opens the panel";
  EXPECT_FALSE(cue().canControll) << "an open panel stops the aiming";
  EXPECT_EQ(CountOf("Boost_LongAimLine"), "2");
  EXPECT_TRUE(Shown("Boost_LongAimLine", "BoostButton")->FindChild("Boost_NumberFrame")->isActive());
  EXPECT_FALSE(Shown("Boost_MasseShot", "BoostButton")->FindChild("Boost_NumberFrame")->isActive())
      << "no number frame on a boost not owned";

  // The picture before and after the press: the pressed button glows.
  const Vec2 longLine = Middle("Boost_LongAimLine", "BoostButton");
  // The same off-centre point of the button is sampled before and after the press, so a difference
  // comes from the button's change of look.
  const Vec2 probe = longLine + Vec2{-40, -30};
  app->Draw();
  const Rgba before = PixelAtLayout(*app, app->ReadPixels(), probe);
  Click(longLine);
  EXPECT_TRUE(engine.Context<Player>().is_longline) << "the long line is on";
  EXPECT_EQ(engine.Context<GlobalInfo>().boosts[kLongLine], 1);
  EXPECT_EQ(CountOf("Boost_LongAimLine"), "1");
  EXPECT_TRUE(Shown("Boost_LongAimLine", "BoostButton")->FindChild("BoostGlow")->isActive());
  app->Draw();
  const Bitmap shot = app->ReadPixels();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/boosts.png", shot);
  const Rgba after = PixelAtLayout(*app, shot, probe);
  // Blue may drop by less than 30, but the three channels together must rise by more than 30: from
  // 60, 60, 60 the sum has to pass 210.
  EXPECT_GT(after.b + 30, before.b) << "the glow lights the button";
  EXPECT_GT(after.r + after.g + after.b, before.r + before.g + before.b + 30) << "the glow lights the button";

  // The long line is already on, so this second press must leave the count at 1.
  Click(longLine);
  EXPECT_EQ(engine.Context<GlobalInfo>().boosts[kLongLine], 1) << "an aid already on costs nothing more";
  // A boost not owned does nothing, not even the glow.
  Click(Middle("Boost_MasseShot", "BoostButton"));
  EXPECT_FALSE(engine.Context<Player>().masse);
  EXPECT_FALSE(Shown("Boost_MasseShot", "BoostButton")->FindChild("BoostGlow")->isActive());
  EXPECT_EQ(cue().cuePivotForward.x, aim.x) << "the presses never reached the table";
  EXPECT_EQ(cue().cuePivotForward.z, aim.z);

  // The last unit: its number frame goes.
  Click(Middle("Boost_PowerShot", "BoostButton"));
  EXPECT_EQ(engine.Context<Player>().shotpower_type, SHOTPOWER_TYPE::BIG);
  // The count goes from 1 to 0, and the frame around the number is hidden with it.
  EXPECT_EQ(engine.Context<GlobalInfo>().boosts[1], 0);
  EXPECT_FALSE(Shown("Boost_PowerShot", "BoostButton")->FindChild("Boost_NumberFrame")->isActive());

  Click(Middle("ShowBoostsButton"));
  EXPECT_FALSE(Shown("BoostPanel")) << "the boost button closes the panel again";
  EXPECT_TRUE(cue().canControll);
}

TEST_F(BoostWindowTest, GuestPlaySpendsThePracticeCountsAndThePanelStaysShutOutsideTheShotWindow) {
  GlobalInfo& info = engine.Context<GlobalInfo>();
  info.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  info.boosts = {5, 5, 5, 5};
  // Gives the guest a separate set of counts. With 5 of each boost owned, a displayed 1 can only
  // come from the practice set, and the press takes that to 0 while the owned 5 stays.
  info.ResetPracticeBoosts();
  Start();
  Click(Middle("ShowBoostsButton"));
  ASSERT_TRUE(Shown("BoostPanel"));
  EXPECT_EQ(CountOf("Boost_WallAimLine"), "1") << "the practice count, not the owned one";
  Click(Middle("Boost_WallAimLine", "BoostButton"));
  EXPECT_TRUE(engine.Context<Player>().show_wallline);
  EXPECT_EQ(info.practiceBoosts[3], 0);
  EXPECT_EQ(info.boosts[3], 5) << "the owned count is kept";
  EXPECT_FALSE(Shown("Boost_WallAimLine", "BoostButton")->FindChild("Boost_NumberFrame")->isActive());
  Click(Middle("ShowBoostsButton"));
  // The panel has to be shut before the boosts are disabled, or the later check could not tell a
  // refused opening from a panel left open.
  ASSERT_FALSE(Shown("BoostPanel"));

  // Outside the shot window the panel does not open and the buttons take no press.
  engine.Context<ShotInstances>().hud->DisableBoosts();
  Frames(1);
  Click(Middle("ShowBoostsButton"));
  EXPECT_FALSE(Shown("BoostPanel"));
  // The refused press must not lock the aiming either, as opening the panel would.
  EXPECT_TRUE(cue().canControll);
}

TEST_F(BoostWindowTest, TheSpinPanelTakesADragForTheTipOffsetDimsTheBarAndClosesAtTheRelease) {
  Start();
  ASSERT_TRUE(Shown("SpinButton"));
  EXPECT_FALSE(Shown("SpinPanel"));
  Click(Middle("SpinButton"));
  ASSERT_TRUE(Shown("SpinPanel"));
  EXPECT_FALSE(cue().canControll);
  // The dimming is checked only when the power bar is showing; the blackout must then cover
  // exactly the bar's rectangle.
  if (SceneObject* bar = Shown("PowerBar")) {
    SceneObject* dim = Shown("BoostBarBlackout");
    ASSERT_NE(dim, nullptr) << "the power bar dimmed under the spin panel";
    EXPECT_EQ(CanvasRect(*dim), CanvasRect(*bar));
  }
  // The spin panel is still open here, so this press must not bring up the boost panel beside it.
  Click(Middle("ShowBoostsButton"));
  EXPECT_FALSE(Shown("BoostPanel")) << "one panel at a time";

  // A drag from the ball's middle to up and right of it, then the release.
  const Vec2 middle = BoostPanelView::kSpinBallAt;
  const float r = BoostPanelView::kSpinBallRadius;
  // Click is no use here, as its release would close the panel. The button goes down at the ball's
  // middle and stays held through two moves; the last, half a radius right and half a radius up,
  // gives the offset 0.5, 0.5.
  for (auto [type, at] : {std::pair{SDL_MOUSEBUTTONDOWN, middle}, std::pair{SDL_MOUSEMOTION, middle + Vec2{r / 2, r / 4}},
                          std::pair{SDL_MOUSEMOTION, middle + Vec2{r / 2, r / 2}}}) {
    SDL_Event e = MouseEventAt(*app, static_cast<Uint32>(type), at);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Frames(1);
  }
  EXPECT_TRUE(Shown("SpinPanel")) << "open while the drag goes on";
  EXPECT_NEAR(cue().cueBallPivot.PositionX, 0.5f, 0.02f);
  EXPECT_NEAR(cue().cueBallPivot.PositionY, 0.5f, 0.02f);
  const Rect dot = CanvasRect(*Shown("SpinPanelDot"));
  EXPECT_NEAR(dot.center().x, middle.x + r / 2, 1.5f) << "the red dot where the tip strikes";
  EXPECT_NEAR(dot.center().y, middle.y + r / 2, 1.5f);
  // Released at the point of the last move, so the release itself does not shift the offset.
  SDL_Event up = MouseEventAt(*app, SDL_MOUSEBUTTONUP, middle + Vec2{r / 2, r / 2});
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  Frames(2);
  EXPECT_FALSE(Shown("SpinPanel")) << "the release closes the panel";
  EXPECT_FALSE(Shown("BoostBarBlackout"));
  EXPECT_TRUE(cue().canControll);
  // Closing the panel must not reset the tip to the middle, since the next strike uses this
  // offset.
  EXPECT_NEAR(cue().cueBallPivot.PositionX, 0.5f, 0.02f) << "the offset stays for the shot";
}

}  // namespace
}  // namespace pool
