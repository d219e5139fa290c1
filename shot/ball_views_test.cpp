/*
 * Exercises the ball views as plain data: a table setup yields the views, a frame places them, and
 * reading them back fills a frame. The angle blend is checked on its own, since placing must also
 * turn views across 360. The last test drives the sound player through a recording callback.
 */
#include "shot/ball_views.h"

#include <gtest/gtest.h>

#include "shot/audio.h"

namespace pool {
namespace {

TEST(BallViews, EachGameGetsItsViewsAndTheirKinds) {
  const BallViews eight = CreateBallViews(TableSetup::EightBall());
  ASSERT_EQ(eight.BallControllers.size(), 16u);
  ASSERT_EQ(eight.TopBarBalls.size(), 16u);
  // In eight-ball neither view 0 nor the 8 is for play; in nine-ball below, view 0 is.
  EXPECT_EQ(eight.BallControllers[0].pballtype, "");
  EXPECT_EQ(eight.BallControllers[0].pballId, 0);
  EXPECT_FALSE(eight.BallControllers[0].pisForPlay);
  EXPECT_EQ(eight.BallControllers[3].pballtype, "Solid");
  EXPECT_EQ(eight.BallControllers[12].pballtype, "Stripe");
  EXPECT_EQ(eight.BallControllers[8].pballtype, "FinalBall");
  EXPECT_EQ(eight.BallControllers[8].pballId, 8);
  EXPECT_FALSE(eight.BallControllers[8].pisForPlay);
  EXPECT_TRUE(eight.BallControllers[15].pisForPlay);
  EXPECT_EQ(eight.BallControllers[4].meshAngles, Vec3(0, 160, 180));

  const BallViews nine = CreateBallViews(TableSetup::NineBall());
  ASSERT_EQ(nine.BallControllers.size(), 10u);
  EXPECT_EQ(nine.BallControllers[0].pballtype, "Nineball");
  EXPECT_TRUE(nine.BallControllers[0].pisForPlay);
  const BallViews one = CreateBallViews(TableSetup::OneBall());
  ASSERT_EQ(one.BallControllers.size(), 2u);
  EXPECT_EQ(one.BallControllers[1].pballtype, "OneBall");
}

TEST(BallViews, AnglesTakeTheShorterArc) {
  struct Case { float a, b, t, want; };
  // The result is not wrapped back into 0..360: 350 to 10 goes +20, so half way is 360, while 10
  // to 350 goes -20 and gives 0. From 170 to -170 the arc is +20 as well, a quarter of it 5. A
  // fraction of 2 stops at the target, 40.
  const Case cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {0, 180, 0.5f, 90},
                        {170, -170, 0.25f, 175}, {20, 40, 2.0f, 40}};
  for (const Case& c : cases) EXPECT_NEAR(LerpAngle(c.a, c.b, c.t), c.want, 1e-4f) << c.a << " -> " << c.b;
}

TEST(BallViews, ViewsFollowTheFrameAndReadBack) {
  Frame a(2), b(2);
  a.Balls[0].r = Vec3(0, 0, 0);
  b.Balls[0].r = Vec3(2, 0, -4);
  a.Balls[1].rp = Vec3(350, 0, 0);
  b.Balls[1].rp = Vec3(10, 0, 0);
  a.dist_fraction = 0.25f;
  a.set_next_frame(&b);
  std::vector<BallController> views(2);
  PlaceViews(a, views);
  EXPECT_EQ(views[0].position, Vec3(0.5f, 0, -1));
  // The arc from 350 to 10 is +20 and a quarter of it is 5; a plain blend would give 265.
  EXPECT_NEAR(views[1].meshAngles.x, 355, 1e-4f);

  Frame alone(2);
  alone.Balls[0].r = Vec3(3, 0, 3);
  alone.dist_fraction = 0.7f;  // a frame without a next frame is its own next
  PlaceViews(alone, views);
  EXPECT_EQ(views[0].position, Vec3(3, 0, 3));

  Frame back(2);
  // Both flags start true, so the second one proves that reading clears it; the position is still
  // copied.
  back.Balls[0].in_game = back.Balls[1].in_game = true;
  views[0].position = Vec3(20, 0, 0);
  views[1].position = Vec3(-20.01f, 0, 0);
  ReadViews(views, back);
  EXPECT_TRUE(back.Balls[0].in_game) << "|x| = 20 is still on the table";
  EXPECT_FALSE(back.Balls[1].in_game);
  EXPECT_EQ(back.Balls[1].r, Vec3(-20.01f, 0, 0));
}

TEST(Audio, NamedSoundsPlayTheirSourceAndOtherNamesRepeatTheLast) {
  std::vector<std::pair<std::string, float>> played;
  Audio audio([&](const std::string& s, float v) { played.emplace_back(s, v); });
  // No source has been chosen yet, so this call is silent: four calls leave three records.
  audio.PlayAudio("nothing yet", 1);
  audio.PlayAudio("move", 0.5f);
  audio.PlayAudio("unknown", 1);
  audio.PlayAudio("pocket", 0.25f);
  const std::vector<std::pair<std::string, float>> want = {{"move", 0.5f}, {"move", 1.0f}, {"pocket", 0.25f}};
  EXPECT_EQ(played, want);
}

}  // namespace
}  // namespace pool
