/*
 * Checks the blending of angles and positions and the reading back of poses, on small frames whose
 * expected values can be worked out by hand.
 */
#include "shot/frame_view.h"

#include <gtest/gtest.h>

#include <deque>

namespace pool {
namespace {

TEST(FrameView, AnglesTakeTheShorterArc) {
  struct Case { float a, b, t, want; };
  // From 0 to 270 the short way is -90, so halfway is -45; the last case has t = 2 clamped to 1.
  const Case cases[] = {
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {0, 270, 0.5f, -45}, {20, 30, 2.0f, 30},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(LerpAngle(c.a, c.b, c.t), c.want) << c.a << " " << c.b;
}

TEST(FrameView, PosesLieBetweenAFrameAndTheNext) {
  std::deque<Frame> frames(2, Frame(2));
  frames[0].Balls[1].r = {0, 0, 0};
  frames[0].Balls[1].rp = {350, 0, 0};
  frames[1].Balls[1].r = {2, 0, 4};
  frames[1].Balls[1].rp = {10, 0, 0};
  frames[0].set_next_frame(&frames[1]);
  frames[0].dist_fraction = 0.25f;
  std::vector<BallPose> poses = FramePoses(frames[0]);
  // A quarter of the way from (0, 0, 0) to (2, 0, 4) is (0.5, 0, 1), and 350 plus a quarter of the
  // 20 degree step is 355.
  EXPECT_EQ(poses[1].r, Vec3(0.5f, 0, 1));
  EXPECT_FLOAT_EQ(poses[1].rp.x, 355);

  Frame alone = frames[1];  // a copy's next frame is itself
  alone.dist_fraction = 0.7f;
  EXPECT_EQ(FramePoses(alone)[1].r, frames[1].Balls[1].r) << "exactly the frame's positions";
}

TEST(FrameView, ReadingTheViewsBackMarksBallsOffTheTable) {
  Frame f(3);
  // Set beforehand because ReadPosesInto never sets the flag, so the false below can only come
  // from the limit.
  for (Ball& b : f.Balls) b.in_game = true;
  ReadPosesInto(f, {{{1, 0, 1}, {0, 160, 180}}, {{20, 0, 0}, {}}, {{-20.01f, 0, 0}, {}}});
  EXPECT_EQ(f.Balls[0].r, Vec3(1, 0, 1));
  EXPECT_EQ(f.Balls[0].rp, Vec3(0, 160, 180));
  EXPECT_TRUE(f.Balls[1].in_game) << "|x| = 20 stays in play";
  EXPECT_FALSE(f.Balls[2].in_game);
}

}  // namespace
}  // namespace pool
