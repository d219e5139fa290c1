/*
 * Drives a CueController with scripted touches and checks what comes out of it: the aim, the
 * stroke and its timing, the ball in hand, the re-spotted balls and the shown furniture. Table
 * holds the controller and a clock; Press, MoveTo and Release each play exactly one frame, so
 * counting calls counts frames, and the timing checks rest on that. The controller needs Start and
 * then started = true before it is given touches. The playback side is stood in for by filling the
 * controller's hooks by hand, the same hooks that CueShotChecker::Start fills in the game. Tests
 * of aiming clear moveAvailable where a press must not pick up the cue ball.
 */
#include "shot/cue_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shot/cue_aim.h"
#include "shot/strike_model.h"

namespace pool {
namespace {

// Fifty frames a second. As a float this lies slightly below 0.02, so 25 steps add a hair less
// than 0.5 to the clock; a time limit compared without tolerance could fall one frame late.
constexpr float kDt = 0.02f;

// A controller on a racked eight-ball table with the match started, stepped
// frame by frame like the engine does.
struct Table {
  // Members are constructed in declaration order, and cue is built from ctx and player, so both
  // must stay above it.
  PhysicsContext ctx{TableSetup::EightBall(), 3};
  Player player;
  CueController cue{ShotSettings{}, ctx, player};
  double now = 0;
  int frame = 0;
  TouchInput touch;

  Table() {
    cue.Start();
    cue.started = true;
  }
  // The frame number and the clock advance before Update, so a callback fired during the frame
  // reads that frame's own number, and the first Update sees 0.02 rather than 0.
  void Step() {
    ++frame;
    now += kDt;
    cue.Update(touch, kDt, now);
    cue.LateUpdate(touch);
    // pressed and released are edges that last one frame. Left set, a held finger would count as a
    // new press in each later frame. down is not cleared here, because it lasts until Release.
    touch.pressed = touch.released = false;
  }
  void Press(Vec3 p) { touch.pressed = touch.down = true; touch.world = p; Step(); }
  void MoveTo(Vec3 p) { touch.world = p; Step(); }
  // touch.world is left alone, so the finger lifts where it last was.
  void Release() { touch.released = true; touch.down = false; Step(); }
  // Pulls the bar from z = 0 down to z = -pull and lets go.
  void Pull(float pull) {
    // x = 19 lies beyond the 16 where the power side begins. The whole pull takes four frames, and
    // the stroke is started by the last one, so after Pull the frame counter holds the frame of
    // the release.
    Press({19, 0, 0});
    MoveTo({19, 0, -pull});
    MoveTo({19, 0, -pull});
    Release();
  }
};

TEST(CueController, TouchAreasEndExactlyAtTheirLimits) {
  // side and aim are independent: a touch at x = 16.01 and z = 0 sets both. Both limits are
  // strict, so a touch exactly on 16 or 8.2 falls outside the area.
  struct Case { const char* what; Vec3 at; bool side, aim; };
  const Case cases[] = {
      {"|x| = 16 is not the power side", {16, 0, 0}, false, true},
      {"just beyond 16 is", {16.01f, 0, 0}, true, true},
      {"the left edge is a power side too", {-16.5f, 0, 3}, true, true},
      {"|z| = 8.2 does not aim", {0, 0, 8.2f}, false, false},
      {"just inside 8.2 aims", {0, 0, -8.19f}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new table for each case, so that no drag or aim carries over from the one before.
    Table t;
    t.Press(c.at);
    EXPECT_EQ(t.cue.sideControlled, c.side);
    EXPECT_EQ(t.cue.canControlled, c.aim);
    t.Release();
    EXPECT_FALSE(t.cue.canControlled) << "a release ends every touch";
  }
}

TEST(CueController, TappingABallTurnsTheCueToItUnlessTapToAimIsOff) {
  for (bool tapToAim : {true, false}) {
    SCOPED_TRACE(tapToAim ? "tap to aim on" : "tap to aim off");
    // Built by hand because Table uses default settings, and tapToAim has to be set before the
    // controller is constructed from them.
    PhysicsContext ctx(TableSetup::EightBall(), 3);
    Player player;
    ShotSettings settings;
    settings.tapToAim = tapToAim;
    CueController cue(settings, ctx, player);
    cue.Start();
    cue.started = true;
    const Vec3 target = cue.BallControllers[5].position;
    TouchInput touch;
    touch.pressed = touch.down = true;
    touch.world = target;
    cue.Update(touch, kDt, 0.02);
    const Vec3 from = cue.BallControllers[0].position;
    const Vec3 want = *FacingDirection(from, target);
    if (tapToAim) {
      EXPECT_EQ(cue.cuePivotForward, want);
    } else {
      // (1, 0, 0) is the heading the cue starts with, so this says the tap left the aim untouched.
      EXPECT_EQ(cue.cuePivotForward, Vec3(1, 0, 0));
    }
  }
}

TEST(CueController, ATouchWithinTheCueBallsRadiusNeitherAimsNorMoves) {
  Table t;
  t.cue.moveAvailable = false;  // no ball in hand: the touch goes to aiming
  const Vec3 ball = t.cue.BallControllers[0].position;
  // 0.3 from the centre. The direction from the ball to so near a point must not become the new
  // aim.
  t.Press(ball + Vec3(0.3f, 0, 0));
  EXPECT_FALSE(t.cue.move);
  EXPECT_EQ(t.cue.cuePivotForward, Vec3(1, 0, 0));
}

TEST(CueController, FineAimSnapsTheTouchToTheGridTowardZero) {
  Table t;
  t.cue.moveAvailable = false;
  t.cue.SetSensitive();
  ASSERT_TRUE(t.cue.isSensitive);
  // 1.04 x 30 = 31.2, cut to 31, gives 31/30 = 1.0333. For the negative side -31.2 must become
  // -31; rounding down would give -32 and shift the aim differently on the two halves of the
  // table.
  t.Press({1.04f, 0, -1.04f});
  EXPECT_NEAR(t.cue.touchPosition.x, 31.0f / 30, 1e-6f);
  EXPECT_NEAR(t.cue.touchPosition.z, -31.0f / 30, 1e-6f);
  t.Release();
  // SetSensitive is a toggle: this second call switches fine aim off again.
  t.cue.SetSensitive();
  t.Press({1.04f, 0, 2});
  EXPECT_EQ(t.cue.touchPosition.x, 1.04f) << "off again: the touch as it is";
}

// The heading of the cue in degrees (atan2 of z over x).
float Heading(Vec3 f) { return std::atan2(f.z, f.x) * 180.0f / 3.14159265f; }

// A drag around the cue ball on a grab zone: pressed behind the ball, moved in
// small steps along a quarter circle from -z toward +x.
float DragQuarterTurn(Table& t, int steps = 40) {
  // Read once before the drag; the circle is centred on this point, and the cue ball stays put
  // because callers clear moveAvailable.
  const Vec3 ball = t.cue.BallControllers[0].position;
  const float r = 6;
  t.Press(ball + Vec3(0, 0, -r));
  for (int i = 1; i <= steps; ++i) {
    const float a = -1.5707963f + 1.5707963f * static_cast<float>(i) / steps;
    // sin(a + pi/2) is cos(a), so the point is 6 x (cos a, sin a). With 40 steps it starts at (0,
    // -6), passes (4.24, -4.24) at step 20 and ends at (6, 0), moving 2.25 degrees each frame.
    t.MoveTo(ball + Vec3(r * std::sin(a + 1.5707963f), 0, r * std::sin(a)));
  }
  // Taken while the finger is still down, so nothing the release does can enter the measured turn.
  const float h = Heading(t.cue.cuePivotForward);
  t.Release();
  return h;
}

TEST(CueController, DraggingAGrabZoneTurnsTheCueByTheSensitivitySetting) {
  struct Case { const char* what; float sens; };
  const Case cases[] = {{"SensCoef 0 never turns the cue", 0}, {"the first start's 2.7", 2.7f}, {"twice as sensitive", 5.4f}};
  // One entry for each case, in the same order; the checks after the loop compare the entries with
  // each other.
  float turned[3] = {};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].what);
    Table t;
    t.cue.moveAvailable = false;
    const float sens = cases[k].sens;
    // sens is captured by value, so the hook does not depend on the loop's variable.
    t.cue.sensCoef = [sens] { return sens; };
    // Aim at the foot cushion's left, clear of the rack: the fast speed step.
    t.cue.cuePivotForward = Normalized(Vec3(1, 0, -0.45f));
    // This heading is about -24 degrees. The turn is a plain difference of two atan2 angles, which
    // holds only while the cue does not cross 180 degrees.
    const float before = Heading(t.cue.cuePivotForward);
    turned[k] = DragQuarterTurn(t) - before;
    EXPECT_FALSE(t.cue.smoothCue.isDragging) << "the release ends the drag";
  }
  EXPECT_EQ(turned[0], 0.0f);
  EXPECT_GT(turned[1], 1.0f) << "a finger circling from -z toward +x turns the cue the same way";
  // Compared as a ratio with 2% slack, not exactly, since the heading is fed back through the aim
  // in each frame of the drag.
  EXPECT_NEAR(turned[2], 2 * turned[1], 0.02f * turned[1]) << "the turn scales with the setting";
}

TEST(CueController, TheDragTurnsSlowerWhileTheAimRestsOnABall) {
  // One frame of a drag of 0.5 units, from a settled speed factor: the
  // rotator's step by its formula, off a ball and on the apex ball 12 away.
  struct Case { const char* what; Vec3 aim; bool slow; float modifier; int speed; };
  const float L = 40;  // a ball 12 away counts as far (40)
  const Case cases[] = {
      {"aiming at a cushion", Normalized(Vec3(1, 0, -0.45f)), false, 14.5f, 11},
      {"aiming at the apex ball", Vec3(1, 0, 0), true, 5.5f + 6 * (1 - L / 40), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t;
    t.cue.moveAvailable = false;
    t.cue.sensCoef = [] { return 2.7f; };
    t.cue.cuePivotForward = c.aim;
    t.Step();  // the guide runs: it sets the slow state and the speed step
    EXPECT_EQ(t.cue.smoothCue.SlowState, c.slow);
    EXPECT_EQ(t.cue.smoothCue.speed, c.speed);
    const Vec3 ball = t.cue.BallControllers[0].position;
    const Vec3 start = ball + Vec3(6, 0, 0);
    t.Press(start);
    // Read after the press frame, so the expected factor covers exactly one further frame, the one
    // of the move.
    const float mainBefore = t.cue.smoothCue.mainSpeed;
    const float before = Heading(t.cue.cuePivotForward);
    t.MoveTo(start + Vec3(0, 0, 0.5f));
    // The factor closes 5 x 0.02 = 10% of the gap to its modifier in a frame. Started at 10 toward
    // 14.5 it would reach 10.45.
    const float main = mainBefore + (c.modifier - mainBefore) * 5 * kDt;
    EXPECT_NEAR(t.cue.smoothCue.mainSpeed, main, 1e-4f);
    // At p.x > c.x a move along +z turns the cue by -(0.1 x dz x speed) x S x dt x main x distance.
    const float distance = 1 - std::hypot(6.0f, 0.5f) / 35;
    // distance is 1 - 6.02 / 35, about 0.828. With a factor settled at 14.5 the cushion case turns
    // 0.55 x 2.7 x 0.02 x 14.5 x 0.828, about 0.36 degrees; on the ball, with speed 6 and factor
    // 5.5, it is about 0.07.
    const float degrees = -(0.1f * 0.5f * c.speed) * 2.7f * kDt * main * distance;
    // The heading is atan2(z, x), and the engine's positive turn takes +x to -z.
    EXPECT_NEAR(Heading(t.cue.cuePivotForward) - before, -degrees, 1e-3f);
    t.Release();
  }
}

TEST(CueController, TapToAimTurnsOnThePressFrameOnlyAndAHeldDragDoesNotRetarget) {
  Table t;
  t.cue.moveAvailable = false;
  const Vec3 a = t.cue.BallControllers[5].position;
  const Vec3 b = t.cue.BallControllers[9].position;
  t.Press(a);
  const Vec3 from = t.cue.BallControllers[0].position;
  EXPECT_EQ(t.cue.cuePivotForward, *FacingDirection(from, a));
  EXPECT_TRUE(t.cue.cueStateManager.isDRAGGING);
  t.MoveTo(b);
  // Only the exact heading to b is ruled out. The drag itself may still turn the cue by some
  // amount.
  EXPECT_NE(t.cue.cuePivotForward, *FacingDirection(from, b)) << "the held finger drags, it does not tap";
  t.Release();
  EXPECT_FALSE(t.cue.cueStateManager.isDRAGGING);
}

TEST(CueController, GrabbingTheCueItselfDragsItSoItLiesUnderTheFinger) {
  Table t;
  t.cue.moveAvailable = false;
  const Vec3 ball = t.cue.BallControllers[0].position;
  // The cue lies behind the ball (toward -x) while it aims at the rack.
  const Vec3 onCue = ball + Vec3(-4, 0, 0.2f);
  // Guards the test's own setup: if this point were off the cue, the press would start another
  // kind of drag and the checks below would say nothing.
  ASSERT_TRUE(t.cue.OnCue(onCue));
  t.Press(onCue);
  EXPECT_TRUE(t.cue.DraggingCue);
  // The drag state is 1 on the frame of the grab and 2 once a held frame follows.
  EXPECT_EQ(t.cue.cueDragState, 1);
  const Vec3 finger = ball + Vec3(-3, 0, 3);
  t.MoveTo(finger);
  EXPECT_EQ(t.cue.cueDragState, 2);
  // The heading runs from the finger to the ball: (3, 0, -3) normalized, about (0.707, 0, -0.707).
  const Vec3 want = Normalized(Vec3(ball.x - finger.x, 0, ball.z - finger.z));
  EXPECT_NEAR(t.cue.cuePivotForward.x, want.x, 1e-5f);
  EXPECT_NEAR(t.cue.cuePivotForward.z, want.z, 1e-5f);
  t.Release();
  EXPECT_FALSE(t.cue.DraggingCue) << "the release lets go of the cue";
}

TEST(CueController, FineAimFollowsTheGlidingCursor) {
  Table t;
  t.cue.moveAvailable = false;
  t.cue.SetSensitive();
  const Vec3 ball = t.cue.BallControllers[0].position;
  const Vec3 onCue = ball + Vec3(-4, 0, 0);
  t.Press(onCue);
  const Vec3 cursorAtStart = t.cue.touchCube.GetCubePosition();
  EXPECT_NEAR(cursorAtStart.x, SquareNumber(onCue.x, 30), 1e-5f) << "the first frame of a cue drag jumps";
  const Vec3 finger = ball + Vec3(-4, 0, 3);
  t.MoveTo(finger);
  // The cursor has not moved yet this frame (a glide waits a frame); the cue
  // still faces through the old cursor point.
  const Vec3 half = t.cue.touchCube.GetCubePosition();
  EXPECT_NEAR(half.z, cursorAtStart.z, 1e-5f);
  t.MoveTo(finger);
  // The glide aims at the snapped finger position, not the raw one. With the cue ball at z = 0 the
  // cursor's z reads 0, 0, 1.5 and 2.25 over the press and the three moves.
  const float target = SquareNumber(finger.z, 30);
  EXPECT_NEAR(t.cue.touchCube.GetCubePosition().z, cursorAtStart.z + (target - cursorAtStart.z) * 0.5f, 1e-4f)
      << "one glide step: half the way";
  // Saved before the next move, because that frame aims with the cursor as it stood here and only
  // then glides on.
  const Vec3 cursor = t.cue.touchCube.GetCubePosition();
  t.MoveTo(finger);
  EXPECT_NEAR(t.cue.touchCube.GetCubePosition().z, cursorAtStart.z + (target - cursorAtStart.z) * 0.75f, 1e-4f);
  // The aim step of that frame took the cursor before its glide step.
  const Vec3 want = Normalized(Vec3(ball.x - cursor.x, 0, ball.z - cursor.z));
  EXPECT_NEAR(t.cue.cuePivotForward.x, want.x, 1e-4f) << "the cue lies toward the cursor, not the finger";
  EXPECT_NEAR(t.cue.cuePivotForward.z, want.z, 1e-4f);
  t.Release();
}

// Frames of the slide from a pull-back until the strike, by the stroke model.
int SlideFrames(float displacement, float force) {
  // The body runs before the test, so the result is at least 1, meaning a strike on the frame of
  // the release. A force too small to bring the cue to the ball would keep this loop from ending.
  int n = 0;
  do {
    displacement = SlideCue(displacement, force, kDt);
    ++n;
  } while (!StrikeReached(displacement));
  return n;
}

TEST(CueController, ReleasingTheBarStrikesOnTheFrameTheSlideReachesTheBall) {
  struct Case { const char* what; float pull; SHOTPOWER_TYPE power; int frames; };
  const Case cases[] = {
      {"a soft shot needs seven frames", 1.5f, SHOTPOWER_TYPE::LITTLE, 7},
      {"a medium shot", 6.0f, SHOTPOWER_TYPE::LITTLE, SlideFrames(2.7f, 0.6f)},
      {"full force reaches the ball in the first frame", 10.0f, SHOTPOWER_TYPE::LITTLE, 1},
      {"the power boost too", 8.0f, SHOTPOWER_TYPE::BIG, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t;
    t.player.shotpower_type = c.power;
    struct Strike { int frame; Vec3 orient; float force, X, Y; };
    std::vector<Strike> strikes;
    t.cue.OnShotCue.push_back([&](Frame* f, Vec3 o, float force, float X, float Y) {
      // A failed ASSERT here leaves only the lambda, not the test. The strike is then not
      // recorded, and the count checked below fails as well.
      ASSERT_NE(f, nullptr);
      strikes.push_back({t.frame, o, force, X, Y});
    });
    // The spin is set before the pull, since the strike passes on the values it finds in
    // cueBallPivot.
    t.cue.cueBallPivot.SetInfo(0.25f, -0.5f);
    t.Pull(c.pull);
    const int releaseFrame = t.frame;
    const float expectedForce = ShotPowerFactor(c.power) * c.pull / 10;
    EXPECT_TRUE(t.cue.isShoting);
    // The seven-frame slide strikes six frames after the release, so twelve steps leave six more
    // in which a wrong second strike would show.
    for (int i = 0; i < 12; ++i) t.Step();
    ASSERT_EQ(strikes.size(), 1u) << "one strike per stroke";
    // The release frame counts as the first of the slide: one frame means a strike on releaseFrame
    // itself, seven means releaseFrame + 6.
    EXPECT_EQ(strikes[0].frame, releaseFrame + c.frames - 1) << "the slide starts on the frame of the release";
    EXPECT_NEAR(strikes[0].force, expectedForce, 1e-6f);
    EXPECT_EQ(strikes[0].orient, Vec3(1, 0, 0));
    EXPECT_EQ(strikes[0].X, 0.25f);
    EXPECT_EQ(strikes[0].Y, -0.5f);
    EXPECT_FALSE(t.cue.moveAvailable);
    EXPECT_FALSE(t.cue.is_firstshoot);
    EXPECT_EQ(t.player.shotpower_type, SHOTPOWER_TYPE::LITTLE) << "a boost lasts one shot";
  }
}

TEST(CueController, TheStrokeEndsHalfASecondAfterTheStrikeWithTheSpinCentred) {
  Table t;
  int strikes = 0;
  t.cue.OnShotCue.push_back([&](Frame*, Vec3, float, float, float) { ++strikes; });
  t.cue.cueBallPivot.SetInfo(0.5f, 0.5f);
  t.Pull(10);
  ASSERT_EQ(strikes, 1);
  // A full pull strikes during the release frame, so the counter now holds the frame of the
  // strike. The loop below is capped at 100 frames so that a stroke that never ends fails the test
  // and does not hang it.
  const int strikeFrame = t.frame;
  while (t.cue.isShoting && t.frame < strikeFrame + 100) t.Step();
  EXPECT_EQ(t.frame - strikeFrame, 25) << "0.5 s at 50 frames a second";
  EXPECT_EQ(t.cue.cueBallPivot.PositionX, 0.0f);
  EXPECT_EQ(t.cue.checkCuePosition, Vec3(0, 0, -t.cue.ballRadius) * t.cue.ballRadius) << "the tip back on the centre";
}

TEST(CueController, WithoutASubscriberTheStrokeEndsWithoutAStrike) {
  Table t;
  // OnShotCue is empty here, so the slide reaches the ball with nobody to play the shot.
  t.Pull(10);
  EXPECT_EQ(t.cue.strikeCount, 0);
  EXPECT_EQ(t.cue.cueDisplacement, 0.0f);
  EXPECT_TRUE(t.cue.moveAvailable) << "nothing was struck";
  // Thirty frames are 0.6 s, just past the half second the stroke takes to end.
  for (int i = 0; i < 30; ++i) t.Step();
  EXPECT_FALSE(t.cue.isShoting);
}

TEST(CueController, AReleaseAtTheThresholdOrWhileAPocketMustBeCalledStartsNoStroke) {
  {
    Table t;
    // A pull of exactly 0.5 is still too short: the bar must go beyond the threshold.
    t.Pull(0.5f);
    EXPECT_FALSE(t.cue.isShoting);
  }
  {
    Table t;
    // In the game CueShotChecker::Start connects this hook to the HUD's pocket prompt.
    t.cue.pocketPromptWaiting = [] { return true; };
    t.Pull(8);
    EXPECT_FALSE(t.cue.isShoting);
    EXPECT_FALSE(t.cue.canControlled) << "the touch is still given up";
  }
}

TEST(CueController, WhileAShotPlaysTouchesAreIgnoredAndTheCueIsHidden) {
  Table t;
  bool playing = true;
  int shown = 0;
  // playing is captured by reference, so clearing it later in the test ends the shot for the
  // controller.
  t.cue.GetPlayingStatus = [&] { return playing; };
  // Even without a frame to return, the ProcessCurrentFrame subscribers are still called once, as
  // the count of 1 below shows.
  t.cue.RefreshAndReturnFrame = [] { return nullptr; };
  t.cue.ProcessCurrentFrame.push_back([&](Frame&) { ++shown; });
  t.Press({19, 0, 0});
  EXPECT_FALSE(t.cue.PowerBar.isDragging);
  EXPECT_FALSE(t.cue.cueVisible);
  EXPECT_FALSE(t.cue.sideControlled);
  EXPECT_EQ(shown, 1) << "each played frame is shown and processed";
  playing = false;
  // Plays one frame with the shot over, which is when the cue comes back.
  t.Release();
  EXPECT_TRUE(t.cue.cueVisible);
}

TEST(CueController, TheCueBallInHandMovesOnlyToFreePlacesBehindTheLineBeforeTheBreak) {
  Table t;
  const Vec3 ball = t.cue.BallControllers[0].position;
  t.Press(ball + Vec3(0.51f, 0, 0));
  EXPECT_FALSE(t.cue.whiteballmoving) << "0.51 from the centre is beyond the handle's radius";
  t.Release();
  t.Press(ball + Vec3(0.2f, 0, 0));
  EXPECT_TRUE(t.cue.whiteballmoving);
  // The ball follows the finger's movement; the marker follows the ball.
  t.MoveTo(ball + Vec3(0.2f, 0, 0) + Vec3(-3, 0, 3));
  EXPECT_EQ(t.cue.BallControllers[0].position, ball + Vec3(-3, 0, 3));
  EXPECT_TRUE(t.cue.handVisible);
  EXPECT_TRUE(t.cue.BallControllers[0].helpPos);
  // Across the kitchen line before the break only the z part counts.
  const Vec3 at = t.cue.BallControllers[0].position;
  // Moves are relative to the last finger position, hence touch.world and not the ball's place.
  // The 8 along x is dropped and the 1 along z kept, so finger and ball are now 8.2 apart in x.
  t.MoveTo(t.touch.world + Vec3(8, 0, 1));
  EXPECT_EQ(t.cue.BallControllers[0].position, at + Vec3(0, 0, 1));
  // Onto another ball is refused for that frame.
  t.cue.is_firstshoot = false;
  const Vec3 before = t.cue.BallControllers[0].position;
  const Vec3 other = t.cue.BallControllers[1].position;
  // Shifting the finger by the gap between the two balls would bring the cue ball exactly onto the
  // other one, whatever the offset between finger and ball.
  t.MoveTo(t.touch.world + (other - before));
  EXPECT_EQ(t.cue.BallControllers[0].position, before);
  t.Release();
  EXPECT_FALSE(t.cue.whiteballmoving);
  EXPECT_FALSE(t.cue.handVisible);
  EXPECT_FALSE(t.cue.BallControllers[0].helpPos);
  // The release leaves the frame's cue ball at the last accepted place, not at the refused one.
  EXPECT_EQ(t.cue.CurrentFrame.Balls[0].r, before);
}

TEST(CueController, AReSpottedNineNeverLiesOnABall) {
  PhysicsContext ctx(TableSetup::NineBall(), 3);
  Player player;
  ShotSettings settings;
  settings.setup = TableSetup::NineBall();
  CueController cue(settings, ctx, player);
  cue.Start();
  cue.started = true;
  cue.is_firstshoot = false;
  const Vec3 spot = settings.setup.mNineBallPositions.back();
  // Two balls lie on and just past the 9's spot.
  cue.BallControllers[3].position = spot;
  cue.BallControllers[4].position = spot + Vec3(1.2f, 0, 0.1f);
  cue.BallControllers[9].position = Vec3(-5, 0, 5);
  // This only puts the 9 back on its spot, overlap included. The push happens in the Update that
  // follows.
  cue.CenterNinethBall();
  EXPECT_EQ(cue.BallControllers[9].position, spot);
  TouchInput none;
  cue.Update(none, kDt, 0.02);
  for (size_t i = 0; i < cue.BallControllers.size(); ++i) {
    if (i == 9) continue;
    const Vec3 d = cue.BallControllers[i].position - cue.BallControllers[9].position;
    // Distance in the table plane; y plays no part in whether two balls overlap.
    EXPECT_GE(std::hypot(d.x, d.z), kBallOverlap) << "ball " << i;
  }
  // Pushed along x, 1.2 past each ball that lay in its way (the rack's own among them).
  EXPECT_GE(cue.BallControllers[9].position.x, spot.x + 2.4f - 1e-4f);
  EXPECT_EQ(cue.BallControllers[9].position.z, spot.z);
  EXPECT_TRUE(player.isNinthBallPotted);
}

TEST(CueController, ABallOnTheRestingCueBallPushesItAsideExceptOnTheWatchingDevice) {
  // After a foul the cue ball goes to the centre spot even onto a ball; the side
  // that may not move it pushes it 1.2 past that ball, unless it only watches
  // the other device, whose player has the ball in hand.
  struct Case { const char* what; PLAYER_TYPE type; bool moveAvailable; float x; };
  const Case cases[] = {
      {"the local side, no ball in hand", PLAYER_TYPE::STANDALONE, false, 0.5f + 1.2f},
      {"the local side with the ball in hand", PLAYER_TYPE::STANDALONE, true, 0},
      {"the online shooter, no ball in hand", PLAYER_TYPE::MASTER, false, 0.5f + 1.2f},
      {"the watching device", PLAYER_TYPE::SLAVE, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t;
    t.player.player_type = c.type;
    t.cue.is_firstshoot = false;
    t.cue.moveAvailable = c.moveAvailable;
    // Clears the middle of the table by lining the other balls up at x = -12, 1.1 apart in z, so
    // that ball 5 is the only one the cue ball can meet.
    for (size_t i = 1; i < t.cue.BallControllers.size(); ++i) 
      t.cue.BallControllers[i].position = Vec3(-12, 0, -7 + static_cast<float>(i) * 1.1f);
    t.cue.BallControllers[5].position = Vec3(0.5f, 0, 0);
    t.cue.GenerateCurrentFrame();
    // false is what the turn end passes for a foul other than FOUL_ON_FIRST. It puts the cue ball
    // at x = 0, half a unit from ball 5; a push then lands it at 0.5 + 1.2 = 1.7.
    t.cue.CenterWhiteBall(false);
    t.Step();
    EXPECT_FLOAT_EQ(t.cue.BallControllers[0].position.x, c.x);
    EXPECT_EQ(t.cue.BallControllers[0].position.z, 0);
    t.Step();
    EXPECT_EQ(t.cue.CurrentFrame.Balls[0].r, t.cue.BallControllers[0].position) << "the table follows the view";
  }
}

TEST(CueController, TheReSpottedCueBallTurnsTheCueAHundredthOfASecondLater) {
  Table t;
  // Turned away from the rack first, so that the later turn to +x can be seen.
  t.cue.cuePivotForward = Vec3(0, 0, 1);
  t.cue.CenterWhiteBall(true);
  EXPECT_EQ(t.cue.cuePivotForward, Vec3(0, 0, 1)) << "the ball settles first";
  // One frame is 0.02 s, longer than the 0.01 s delay, so a single step is enough to bring the
  // turn.
  t.Step();
  EXPECT_NEAR(t.cue.cuePivotForward.x, 1, 1e-3f) << "then the cue faces the next ball";
}

TEST(CueController, TwoLocalPlayersBothTakeTheCue) {
  PhysicsContext ctx(TableSetup::EightBall(), 3);
  Player player;
  player.player_type = PLAYER_TYPE::AI;
  ShotSettings alone, shared;
  shared.hotSeat = true;
  // Both controllers share one AI player and one table, so hotSeat is the only thing that can make
  // their answers differ.
  CueController one(alone, ctx, player), two(shared, ctx, player);
  EXPECT_FALSE(one.LocalToMove()) << "against the computer its turn is not ours";
  EXPECT_TRUE(two.LocalToMove());
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(CueController, TheFurnitureHidesAndShowsByLayoutAndKeepsTheCoinsOfGuestsAndTournamentsHidden) {
  struct Case {
    const char* what;
    int screenType;
    bool guest, tournament;
    bool sideCueRight, controlCue, boostButtons, topCoins, scoreBoard;  // after hide then show
  } cases[] = {
      {"16:9: the right side cue carries the bar", 0, false, false, true, true, true, true, true},
      {"4:3: the bar's own object and the boost buttons", 1, false, false, true, true, true, true, true},
      {"a guest's practice keeps its top coins hidden", 0, true, false, true, true, true, false, true},
      {"a tournament keeps its coins and score board hidden", 1, false, true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsContext ctx{TableSetup::EightBall(), 3};
    Player player;
    ShotSettings settings;
    settings.screenType = c.screenType;
    CueController cue(settings, ctx, player);
    // Both flags are set before the first hide, because they decide what the later show may bring
    // back.
    cue.guestPractice = c.guest;
    cue.tournamentMatch = c.tournament;
    cue.SetOtherElementsVisible(false);
    // A reference, so the checks after the second call see the new state without fetching it
    // again.
    const CueController::Furniture& f = cue.furniture;
    EXPECT_FALSE(f.balls);
    EXPECT_FALSE(f.CuePivot);
    EXPECT_FALSE(f.nickNames);
    EXPECT_FALSE(f.BundleOfCoins);
    EXPECT_EQ(f.SideCueRight, c.screenType != 0) << "only the 16:9 layout hides the right side cue";
    EXPECT_EQ(f.ControlCue, c.screenType == 0) << "only the 4:3 layout hides the bar's object";
    EXPECT_EQ(f.boostButtons, c.screenType != 1);
    // Showing is not a plain reversal: a guest's practice leaves topCoins off, and a tournament
    // leaves both topCoins and scoreBoard off. The layout parts hidden above return in each case.
    cue.SetOtherElementsVisible(true);
    EXPECT_TRUE(f.balls && f.CuePivot && f.nickNames && f.BundleOfCoins && f.SideCueLeft);
    EXPECT_EQ(f.SideCueRight, c.sideCueRight);
    EXPECT_EQ(f.ControlCue, c.controlCue);
    EXPECT_EQ(f.boostButtons, c.boostButtons);
    EXPECT_EQ(f.topCoins, c.topCoins);
    EXPECT_EQ(f.scoreBoard, c.scoreBoard);
  }
}

}  // namespace
}  // namespace pool
