#include "engine/view/scene.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(LineRendererTest, KeepsPointsByIndexAndIgnoresOutOfRange) {
  LineRenderer line;
  line.SetPositionCount(2);
  line.SetPosition(0, {1, 2, 3});
  line.SetPosition(1, {4, 5, 6});
  line.SetPosition(2, {9, 9, 9});
  line.SetPosition(-1, {9, 9, 9});
  ASSERT_EQ(line.PositionCount(), 2);
  EXPECT_FLOAT_EQ(line.GetPosition(1).y, 5);
  EXPECT_FLOAT_EQ(line.GetPosition(7).x, 0);
  line.SetPositionCount(0);
  EXPECT_EQ(line.PositionCount(), 0);
  line.SetPositionCount(-3);
  EXPECT_EQ(line.PositionCount(), 0);
}

TEST(ParticleSystemTest, BurstsRiseFadeAndDie) {
  ParticleSystem ps(5);
  ps.lifetime = 0.5f;
  ps.Burst({1, 0, 2}, 30);
  ASSERT_EQ(ps.Particles().size(), 30u);
  for (const Particle& p : ps.Particles()) EXPECT_GT(p.velocity.y, 0);
  ps.Update(0.1f);
  for (const Particle& p : ps.Particles()) {
    EXPECT_LT(p.color.a, 1);
    EXPECT_NE(p.position.y, 0);
  }
  ps.Update(0.45f);
  EXPECT_TRUE(ps.Particles().empty());
}

TEST(ParticleSystemTest, TrailsEmitAlongThePathWalked) {
  ParticleSystem ps;
  ps.lifetime = 10;
  ps.Follow({0, 0, 0}, 4);  // the start point
  ps.Follow({1, 0, 0}, 4);  // four more along one unit
  EXPECT_EQ(ps.Particles().size(), 5u);
  ps.Follow({1.1f, 0, 0}, 4);  // not far enough for another
  EXPECT_EQ(ps.Particles().size(), 5u);
  ps.Follow({1.3f, 0, 0}, 4);
  EXPECT_EQ(ps.Particles().size(), 6u);
  ps.StopFollowing();
  ps.Follow({5, 0, 0}, 4);  // a new trail: only its start point
  EXPECT_EQ(ps.Particles().size(), 7u);
}

TEST(ParticleSystemTest, InactiveSystemsEmitNothingAndTheCountIsBounded) {
  ParticleSystem ps;
  ps.active = false;
  ps.Burst({}, 10);
  ps.Follow({});
  EXPECT_TRUE(ps.Particles().empty());
  ps.active = true;
  ps.max_particles = 20;
  ps.Burst({}, 50);
  EXPECT_EQ(ps.Particles().size(), 20u);
}

}  // namespace
}  // namespace pool
