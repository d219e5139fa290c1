#include "shot/cue_controller.h"

#include <gtest/gtest.h>

#include "shot/cue_aim.h"
#include "shot/strike_model.h"

namespace pool {
namespace {

constexpr float kDt = 0.02f;

// A controller on a racked eight-ball table with the match started, stepped
// frame by frame like the engine does.
struct Table {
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
  void Step() {
    ++frame;
    now += kDt;
    cue.Update(touch, kDt, now);
    cue.LateUpdate(touch);
    touch.pressed = touch.released = false;
  }
  void Press(Vec3 p) { touch.pressed = touch.down = true; touch.world = p; Step(); }
  void MoveTo(Vec3 p) { touch.world = p; Step(); }
  void Release() { touch.released = true; touch.down = false; Step(); }
  // Pulls the bar from z = 0 down to z = -pull and lets go.
  void Pull(float pull) {
    Press({19, 0, 0});
    MoveTo({19, 0, -pull});
    MoveTo({19, 0, -pull});
    Release();
  }
};

TEST(CueController, TouchAreasEndExactlyAtTheirLimits) {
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
      EXPECT_EQ(cue.cuePivotForward, Vec3(1, 0, 0));
    }
  }
}

TEST(CueController, ATouchWithinTheCueBallsRadiusNeitherAimsNorMoves) {
  Table t;
  t.cue.moveAvailable = false;  // no ball in hand: the touch goes to aiming
  const Vec3 ball = t.cue.BallControllers[0].position;
  t.Press(ball + Vec3(0.3f, 0, 0));
  EXPECT_FALSE(t.cue.move);
  EXPECT_EQ(t.cue.cuePivotForward, Vec3(1, 0, 0));
}

TEST(CueController, FineAimSnapsTheTouchToTheGridTowardZero) {
  Table t;
  t.cue.moveAvailable = false;
  t.cue.SetSensitive();
  ASSERT_TRUE(t.cue.isSensitive);
  t.Press({1.04f, 0, -1.04f});
  EXPECT_NEAR(t.cue.touchPosition.x, 31.0f / 30, 1e-6f);
  EXPECT_NEAR(t.cue.touchPosition.z, -31.0f / 30, 1e-6f);
  t.Release();
  t.cue.SetSensitive();
  t.Press({1.04f, 0, 2});
  EXPECT_EQ(t.cue.touchPosition.x, 1.04f) << "off again: the touch as it is";
}

TEST(CueController, DraggingOffTheBallsTurnsTheCueWithTheFinger) {
  Table t;
  t.cue.moveAvailable = false;
  const Vec3 ball = t.cue.BallControllers[0].position;
  t.Press(ball + Vec3(0, 0, 4));
  t.MoveTo(ball + Vec3(4, 0, 0));  // a quarter turn around the cue ball
  const Vec3 f = t.cue.cuePivotForward;
  EXPECT_NEAR(f.x, 0, 1e-5f);
  EXPECT_NEAR(std::fabs(f.z), 1, 1e-5f);
}

// Frames of the slide from a pull-back until the strike, by the stroke model.
int SlideFrames(float displacement, float force) {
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
      ASSERT_NE(f, nullptr);
      strikes.push_back({t.frame, o, force, X, Y});
    });
    t.cue.cueBallPivot.SetInfo(0.25f, -0.5f);
    t.Pull(c.pull);
    const int releaseFrame = t.frame;
    const float expectedForce = ShotPowerFactor(c.power) * c.pull / 10;
    EXPECT_TRUE(t.cue.isShoting);
    for (int i = 0; i < 12; ++i) t.Step();
    ASSERT_EQ(strikes.size(), 1u) << "one strike per stroke";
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
  const int strikeFrame = t.frame;
  while (t.cue.isShoting && t.frame < strikeFrame + 100) t.Step();
  EXPECT_EQ(t.frame - strikeFrame, 25) << "0.5 s at 50 frames a second";
  EXPECT_EQ(t.cue.cueBallPivot.PositionX, 0.0f);
  EXPECT_EQ(t.cue.checkCuePosition, Vec3(0, 0, -t.cue.ballRadius) * t.cue.ballRadius) << "the tip back on the centre";
}

TEST(CueController, WithoutASubscriberTheStrokeEndsWithoutAStrike) {
  Table t;
  t.Pull(10);
  EXPECT_EQ(t.cue.strikeCount, 0);
  EXPECT_EQ(t.cue.cueDisplacement, 0.0f);
  EXPECT_TRUE(t.cue.moveAvailable) << "nothing was struck";
  for (int i = 0; i < 30; ++i) t.Step();
  EXPECT_FALSE(t.cue.isShoting);
}

TEST(CueController, AReleaseAtTheThresholdOrWhileAPocketMustBeCalledStartsNoStroke) {
  {
    Table t;
    t.Pull(0.5f);
    EXPECT_FALSE(t.cue.isShoting);
  }
  {
    Table t;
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
  t.cue.GetPlayingStatus = [&] { return playing; };
  t.cue.RefreshAndReturnFrame = [] { return nullptr; };
  t.cue.ProcessCurrentFrame.push_back([&](Frame&) { ++shown; });
  t.Press({19, 0, 0});
  EXPECT_FALSE(t.cue.PowerBar.isDragging);
  EXPECT_FALSE(t.cue.cueVisible);
  EXPECT_FALSE(t.cue.sideControlled);
  EXPECT_EQ(shown, 1) << "each played frame is shown and processed";
  playing = false;
  t.Release();
  EXPECT_TRUE(t.cue.cueVisible);
}

TEST(CueController, TheCueBallInHandMovesOnlyToFreePlacesBehindTheLineBeforeTheBreak) {
  Table t;
  const Vec3 ball = t.cue.BallControllers[0].position;
  t.Press(ball);
  EXPECT_TRUE(t.cue.whiteballmoving);
  t.MoveTo(Vec3(-12, 0, 3));
  EXPECT_EQ(t.cue.BallControllers[0].position, Vec3(-12, 0, 3));
  t.MoveTo(Vec3(-2, 0, 3));
  EXPECT_EQ(t.cue.BallControllers[0].position.x, kKitchenLineX) << "x held at the kitchen line";
  const Vec3 other = t.cue.BallControllers[1].position;
  const Vec3 before = t.cue.BallControllers[0].position;
  t.cue.is_firstshoot = false;
  t.MoveTo(other);
  EXPECT_EQ(t.cue.BallControllers[0].position, before) << "onto another ball is refused";
  t.Release();
  EXPECT_FALSE(t.cue.whiteballmoving);
  EXPECT_EQ(t.cue.CurrentFrame.Balls[0].r, before);
}

TEST(CueController, TwoLocalPlayersBothTakeTheCue) {
  PhysicsContext ctx(TableSetup::EightBall(), 3);
  Player player;
  player.player_type = PLAYER_TYPE::AI;
  ShotSettings alone, shared;
  shared.hotSeat = true;
  CueController one(alone, ctx, player), two(shared, ctx, player);
  EXPECT_FALSE(one.LocalToMove()) << "against the computer its turn is not ours";
  EXPECT_TRUE(two.LocalToMove());
}

}  // namespace
}  // namespace pool
