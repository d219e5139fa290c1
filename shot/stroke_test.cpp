/*
 * Drives a Stroke by hand, with no scene around it. PowerStep sets the pull, ShootHandler decides
 * whether the release starts the stroke, and AnimateCue is then stepped at 0.02 s a frame until it
 * reports something other than Sliding. RessetBallPivot closes the stroke, so the tests that
 * follow a strike check the state both before and after it.
 */
#include "shot/stroke.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(Stroke, ReleaseStartsTheStrokeOnlyAboveTheThresholdWithNoPocketCallPending) {
  struct Case { const char* what; int allowHitState; bool pocketCallPending; bool starts; };
  const Case cases[] = {
      {"released above the threshold", 2, false, true},
      {"released at or below the threshold", 1, false, false},
      {"never pressed", 0, false, false},
      {"a pocket still to be called", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stroke s;
    EXPECT_EQ(s.ShootHandler(c.allowHitState, c.pocketCallPending), c.starts);
    EXPECT_EQ(s.isShoting, c.starts);
  }
}

// Frames of the slide until the strike, at 50 frames a second.
int FramesToStrike(Stroke& s, bool listener = true) {
  for (int frame = 1; frame <= 100; ++frame) {
    Stroke::Step step = s.AnimateCue(0.02f, listener);
    // Any result but Sliding ends the count, EndedWithoutStrike included, so the frame number
    // alone does not prove a strike.
    if (step != Stroke::Step::Sliding) return frame;
  }
  return -1;
}

TEST(Stroke, SlideStrikesOnTheFrameTheForceGives) {
  struct Case { const char* what; float bar; SHOTPOWER_TYPE type; int frames; };
  // The strike comes on the first frame below 0.225. Half a bar goes 2.25, 1.125, 0.5625, 0.281,
  // 0.141, so the fourth frame strikes; the 0.15 pull is still at about 0.255 after six frames and
  // at 0.216 after seven.
  const Case cases[] = {
      {"a full bar reaches the ball in the first frame", 1.0f, SHOTPOWER_TYPE::LITTLE, 1},
      {"the power boost at a full bar", 1.0f, SHOTPOWER_TYPE::BIG, 1},
      {"a pull of 0.15 (0.85^7 x 0.675 < 0.225)", 0.15f, SHOTPOWER_TYPE::LITTLE, 7},
      {"half a bar: halved each frame, 2.25 to 0.14", 0.5f, SHOTPOWER_TYPE::LITTLE, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stroke s;
    s.PowerStep(c.bar, c.type);
    ASSERT_TRUE(s.ShootHandler(2, false));
    EXPECT_EQ(FramesToStrike(s), c.frames);
    EXPECT_EQ(s.cueDisplacement, 0.0f);
    EXPECT_TRUE(s.resetScheduled);
  }
}

TEST(Stroke, StrikesOnceUntilTheResetAndNotAtAllWithoutAListener) {
  Stroke s;
  s.PowerStep(0.5f, SHOTPOWER_TYPE::LITTLE);
  s.ShootHandler(2, false);
  EXPECT_GT(FramesToStrike(s), 0);
  // Sliding is also the answer after the strike, while the stroke waits for its reset, so it does
  // not mean that the cue is still moving.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(s.AnimateCue(0.02f, true), Stroke::Step::Sliding) << "no second strike";
  EXPECT_TRUE(s.isShoting) << "the stroke lasts until the reset";

  s.ballRadius = 0.5f;
  s.RessetBallPivot();
  EXPECT_FALSE(s.isShoting);
  EXPECT_EQ(s.checkCuePosition, Vec3(0, 0, -0.5f));

  Stroke lonely;
  lonely.PowerStep(1.0f, SHOTPOWER_TYPE::LITTLE);
  lonely.ShootHandler(2, false);
  EXPECT_EQ(lonely.AnimateCue(0.02f, false), Stroke::Step::EndedWithoutStrike);
  EXPECT_EQ(lonely.cueDisplacement, 0.0f);
}

TEST(Stroke, ATouchDuringTheSlideBringsTheStrikeToThatFrame) {
  Stroke s;
  s.PowerStep(0.15f, SHOTPOWER_TYPE::LITTLE);
  s.ShootHandler(2, false);
  EXPECT_EQ(s.AnimateCue(0.02f, true), Stroke::Step::Sliding);
  // This pull needs seven frames by itself; with the displacement gone, the second one already
  // strikes.
  s.cueDisplacement = 0;  // what a touch down does
  EXPECT_EQ(s.AnimateCue(0.02f, true), Stroke::Step::Strike);
}

TEST(Stroke, CueModelHangsBehindTheTipByThePullBack) {
  Stroke s;
  s.checkCuePosition = Vec3(0.1f, 0.2f, -0.3f);
  s.cueDisplacement = 2.0f;
  EXPECT_EQ(s.CueModelLocalPosition(), Vec3(0.1f, 0.2f, -2.3f));
}

}  // namespace
}  // namespace pool
