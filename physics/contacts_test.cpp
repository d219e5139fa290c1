/*
 * Checks contact times, reach and rebounds against hand-worked numbers. Each test places balls
 * relative to real cushion rows or to each other, then calls one or two functions of Physics0
 * directly, without a simulation step. Several positions are built by stepping a touching ball
 * forward in time, so the expected answer is the negative of that step.
 */
#include "physics/contacts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/constants.h"

namespace pool {
namespace {

using namespace Physics0;

Ball MakeBall(Vec3 r, Vec3 v = {}, Vec3 w = {}) {
  Ball b(0, Constant::BALL_M, Constant::BALL_I, Constant::BALL_D, r, v, w, {});
  b.in_game = true;
  return b;
}

// Tests pick cushion elements by index, so reordering the border table breaks them even when the
// physics is unchanged.
const Border& Row(int k) { return *Borders::GetBorder(0, k); }

TEST(Contacts, ReboundCoefficientForSlowAndFastHits) {
  struct Case { const char* what; float speed; float e; float tol; };
  const Case cases[] = {
      {"very slow hit keeps sqrt(0.8)", 1e-4f, std::sqrt(0.8f), 1e-4f},
      {"hit at the speed scale", 4, std::sqrt(1 - (0.2f + 0.3f * (1 - std::exp(-1.0f)))), 1e-5f},
      {"very fast hit approaches sqrt(0.5)", 1000, std::sqrt(0.5f), 1e-5f},
  };
  // The expected ratio is sqrt(1 - loss), with loss running from 0.2 for a crawl to 0.5 for a very
  // fast hit.
  for (const Case& c : cases) {
    // Straight into the short cushion at x = +17.256252 (row 4), no spin.
    Ball b = MakeBall({17.256252f - 0.5251675f, 0, 0}, {c.speed, 0, 0});
    ball_wall_interaction(b, Row(4));
    EXPECT_NEAR(-b.v.x / c.speed, c.e, c.tol) << c.what;
    EXPECT_EQ(b.v.z, 0) << c.what;
  }
}

TEST(Contacts, OuterWallStopsDead) {
  Ball b = MakeBall({18.946253f - 0.6f, -2, 3}, {10, 0, 2});
  ball_wall_interaction(b, Row(30));
  EXPECT_EQ(b.v, Vec3());
}

TEST(Contacts, HeadOnHitPassesTheSpeedOn) {
  Ball still = MakeBall({0, 0, 0});
  // The centres are exactly one diameter apart, so the balls just touch, and with equal masses the
  // whole speed changes over.
  Ball moving = MakeBall({-1.050335f, 0, 0}, {10, 0, 0});
  ball_ball_interaction(still, moving);
  EXPECT_NEAR(still.v.x, 10, 1e-4f);
  EXPECT_NEAR(moving.v.x, 0, 1e-4f);
  EXPECT_EQ(still.w, Vec3()) << "spins are not changed";
}

TEST(Contacts, TwoBallsMeetingOnTheRailBothStop) {
  // This height is below -4 diameters (-4.20134), which selects the branch that stops both balls.
  float y = -5.251675f;
  Ball a = MakeBall({5, y, -9}, {0, 0, 0});
  Ball b = MakeBall({4, y, -9}, {3, 0, 0}, {0, 0, -5});
  ball_ball_interaction(a, b);
  EXPECT_EQ(a.v, Vec3());
  EXPECT_EQ(b.v, Vec3());
  EXPECT_EQ(b.w, Vec3());
}

TEST(Contacts, TimesAndDegenerateMotions) {
  // Towards the short cushion: it touched 0.01 s ago.
  Ball b = MakeBall({17.256252f - 0.5251675f + 0.1f, 0, 0}, {10, 0, 0});
  EXPECT_NEAR(calc_wall_collision_time(b, Row(4)), -0.01f, 1e-5f);
  EXPECT_FALSE(wall_dv_pos(b, Row(4), -0.02f));

  struct Case { const char* what; float t; bool inWindow; };
  Ball parallel = MakeBall({5, 0, 8}, {10, 0, 0});
  Ball alongEdge = MakeBall({15.956252f, 0.2f, 8.2f}, {0, 3, 0});
  // These two overlap, being 1.0 apart with a diameter of 1.050335, yet without relative motion
  // there is no moment of contact.
  Ball sameA = MakeBall({0, 0, 0}, {3, 0, 1}), sameB = MakeBall({1.0f, 0, 0}, {3, 0, 1});
  const Case cases[] = {
      {"parallel to a face", calc_wall_collision_time(parallel, Row(0)), false},
      {"along an edge", calc_wall_collision_time(alongEdge, Row(6)), false},
      {"equal velocities", calc_ball_collision_time(sameA, sameB), false},
  };
  for (const Case& c : cases) {
    // NaN is checked separately because comparisons with it are false, so the window check below
    // would let it through.
    EXPECT_FALSE(std::isnan(c.t)) << c.what;
    EXPECT_FALSE(-0.02f < c.t && c.t < 0) << c.what;
  }
  EXPECT_EQ(calc_wall_collision_time(alongEdge, Row(6)), SQRTM1);
}

TEST(Contacts, BallsApproachingAndParting) {
  Ball a = MakeBall({0, 0, 0}, {5, 0, 0});
  Ball b = MakeBall({1.0f, 0, 0}, {-5, 0, 0});
  // Here b = -0.1 and the root is about 0.10503, which leaves t at about -0.00503.
  float t = calc_ball_collision_time(a, b);
  EXPECT_NEAR(t, -0.0050335f, 1e-5f) << "overlapping by 0.050335 at a closing speed of 10";
  EXPECT_FALSE(ball_dv_pos(b, a, -0.02f));
  Ball c = MakeBall({1.0f, 0, 0}, {5, 0, 0});
  Ball d = MakeBall({0, 0, 0}, {-5, 0, 0});
  // At the start of the interval the centres are 0.8 apart and already separating at 10, so the
  // contact is to be ignored.
  EXPECT_TRUE(ball_dv_pos(d, c, -0.02f));
  EXPECT_EQ(calc_ball_collision_time(a, b), calc_ball_collision_time(b, a)) << "the same both ways round";
}

TEST(Contacts, EdgeReachIncludesTheFirstEndOnly) {
  const Border& e = Row(6);  // from y = -0.5251675 up to +0.5251675
  // The edge is vertical, so y alone decides: the lower end projects to s = 0 and the upper end to
  // s = len.
  EXPECT_TRUE(inrange_at({15.956252f, -0.5251675f, 8}, e));
  EXPECT_FALSE(inrange_at({15.956252f, 0.5251675f, 8}, e));
  EXPECT_TRUE(inrange_at({15.956252f, 0, 8}, e));
  // A face's prism: its side planes count as inside.
  EXPECT_TRUE(inrange_at({15.956252f, 0, 7}, Row(0)));
  EXPECT_FALSE(inrange_at({16.0f, 0, 7}, Row(0)));
  EXPECT_FALSE(inrange_at({5, -2.1f, 7}, Row(0))) << "below the cloth";
}

TEST(Contacts, FastBallNearTheEndOfAFaceIsCaught) {
  // It touched the long cushion 0.01 s ago at x = 15.9, just inside the face's end at
  // 15.956252, and has since run on past that end.
  Vec3 contact{15.9f, 0, 8.628126f - 0.5251675f};
  Vec3 v{60, 0, 30};
  // Stepping 0.01 s ahead moves x from 15.9 to 16.5, past the end, so a reach test at the present
  // centre would miss this contact.
  Ball b = MakeBall(contact + v * 0.01f, v);
  EXPECT_FALSE(inrange_advborder(b, Row(0))) << "the ball's present centre is past the face";
  EXPECT_NEAR(calc_wall_collision_time(b, Row(0)), -0.01f, 1e-5f);
}

TEST(Contacts, FrictionlessLayerWithAGrazingBallStaysFinite) {
  // The ball touches the layer and moves exactly along it, so the normal speed is zero and the
  // rebound must add nothing.
  Ball b = MakeBall({5, 0, 8.828126f - 0.5251675f}, {3, 0, 0}, {1, 2, 3});
  ball_wall_interaction(b, Row(36));
  EXPECT_TRUE(Maths::vec_finite(b.v));
  EXPECT_TRUE(Maths::vec_finite(b.w));
  EXPECT_EQ(b.v, Vec3(3, 0, 0));
}

}  // namespace
}  // namespace pool
