/*
 * Checks the lists a scene draws from, its lines and particles, and the flat record taken of a
 * scene. The list tests destroy items and lists in either order, because each side holds pointers
 * to the other. The particle tests pin down spacing, lifetime and the cap by counting live
 * particles. The record test applies one small change at a time to a fixed scene and compares the
 * numbers.
 */
#include "engine/view/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

TEST(SceneViewTest, ALineOrParticleSystemDestroyedWhileListedLeavesTheScene) {
  SceneView scene;
  auto kept = std::make_unique<LineRenderer>();
  auto gone = std::make_unique<LineRenderer>();
  auto sparks = std::make_unique<ParticleSystem>();
  scene.lines.push_back(kept.get());
  scene.lines.push_back(gone.get());
  // Both entries must go with the line; one left behind would dangle.
  scene.lines.push_back(gone.get());  // listed twice
  scene.particles = {sparks.get()};
  gone.reset();
  sparks.reset();
  ASSERT_EQ(scene.lines.size(), 1u);
  EXPECT_EQ(scene.lines[0], kept.get());
  EXPECT_TRUE(scene.particles.empty());
}

TEST(SceneViewTest, CopiesRemovalAndListsThatGoFirst) {
  LineRenderer a, b;
  SceneView scene;
  scene.lines = {&a, &b, nullptr};
  EXPECT_EQ(scene.lines.size(), 2u) << "null is not listed";

  {
    const LineRenderer copy = a;  // a copy is in no list
    // The copied list registers itself with a and b too, so each line knows two lists until the
    // end of this block.
    SceneView other = scene;      // a copied scene holds the same lines
    ASSERT_EQ(other.lines.size(), 2u);
    scene.lines.Remove(&a);
    EXPECT_EQ(other.lines.size(), 2u) << "removal from one list leaves the other";
    ASSERT_EQ(scene.lines.size(), 1u);
    EXPECT_EQ(scene.lines[0], &b);
  }
  // `other` went before its lines: destroying them now touches no freed list.
  auto list = std::make_unique<SceneView>();
  auto line = std::make_unique<LineRenderer>();
  list->lines.push_back(line.get());
  // The list takes itself out of the line's links here, so the line's destructor has no list left
  // to call.
  list.reset();
  line.reset();

  scene.lines.clear();
  EXPECT_TRUE(scene.lines.empty());
  scene.lines.push_back(&a);
  // DrawList declares no move, so this assigns by copy: the entry for a is dropped and nothing is
  // added.
  scene = SceneView{};
  EXPECT_TRUE(scene.lines.empty());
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
    // Not a check for above zero: the slowest rise at the start is 0.3 * 0.4 * 3 = 0.36, and
    // gravity takes off 0.6 in this step, so a particle may already be sinking.
    EXPECT_NE(p.position.y, 0);
  }
  // 0.1 + 0.45 passes the lifetime of 0.5, so no particle has life left.
  ps.Update(0.45f);
  EXPECT_TRUE(ps.Particles().empty());
}

TEST(ParticleSystemTest, TrailsEmitAlongThePathWalked) {
  ParticleSystem ps;
  ps.lifetime = 10;
  ps.Follow({0, 0, 0}, 4);  // the start point
  // The step is 0.25, so they fall at 0.25, 0.5, 0.75 and 1; one landing exactly on the end
  // counts.
  ps.Follow({1, 0, 0}, 4);  // four more along one unit
  EXPECT_EQ(ps.Particles().size(), 5u);
  ps.Follow({1.1f, 0, 0}, 4);  // not far enough for another
  EXPECT_EQ(ps.Particles().size(), 5u);
  // 0.1 was carried over, so the next particle is due 0.15 into this move of 0.2.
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
  // From the 21st on, each new particle pushes out the oldest.
  ps.Burst({}, 50);
  EXPECT_EQ(ps.Particles().size(), 20u);
}

TEST(ParticleSystemTest, ParticlesReadOutAndWrittenBackKeepTheirChanges) {
  ParticleSystem s(3);
  s.Burst({0, 0, 0}, 5);
  Particle buffer[3];
  ASSERT_EQ(s.GetParticles(buffer, 3), 3u) << "no more than the buffer holds";
  for (Particle& p : buffer) p.position = {7, 8, 9};
  s.SetParticles(buffer, 3);
  EXPECT_EQ(s.Particles()[0].position, (Vec3{7, 8, 9}));
  EXPECT_EQ(s.Particles()[2].position, (Vec3{7, 8, 9}));
  EXPECT_NE(s.Particles()[3].position, (Vec3{7, 8, 9})) << "the rest are untouched";
  Particle many[8];
  s.SetParticles(many, 8);  // more records than particles: the extra ones are ignored
  EXPECT_EQ(s.Particles().size(), 5u);
}

// A frame that records the same is not drawn again, so every change that
// shows must change the record, and what is not drawn must not.
TEST(SceneRecordTest, EveryDrawnChangeReadsDifferentlyAndHiddenOnesDoNot) {
  // A fresh scene for each case. The lists point at the struct's own line and sparks, so a copied
  // Parts would still draw those of the first. Members are destroyed in reverse order, so sparks
  // and line leave the lists while scene still exists. The fixed seed makes the burst repeat.
  struct Parts {
    SceneView scene;
    LineRenderer line;
    ParticleSystem sparks{5};
    Parts() {
      scene.show_table = true;
      BallView cue, three;
      cue.position = {1, 0, 2};
      three.number = 3;
      three.position = {4, 0, 5};
      scene.balls = {cue, three};
      scene.cue.visible = true;
      line.SetPositions({{0, 0, 0}, {1, 0, 1}});
      scene.lines.push_back(&line);
      sparks.Burst({0, 0, 0}, 3);
      scene.particles.push_back(&sparks);
    }
    std::vector<float> Record() const {
      std::vector<float> out;
      AppendSceneRecord(scene, out);
      return out;
    }
  };
  const std::vector<float> base = Parts().Record();
  EXPECT_EQ(Parts().Record(), base) << "the same scene reads the same";

  struct Case {
    const char* what;
    void (*change)(Parts&);
    bool shows;
  };
  const Case cases[] = {
      {"the table hidden", [](Parts& p) { p.scene.show_table = false; }, true},
      {"a ball moved", [](Parts& p) { p.scene.balls[1].position.x += 0.01f; }, true},
      {"a ball turned", [](Parts& p) { p.scene.balls[0].rotation_deg.z = 5; }, true},
      {"a ball potted", [](Parts& p) { p.scene.balls[1].visible = false; }, true},
      {"the cue moved", [](Parts& p) { p.scene.cue.tip.z = 1; }, true},
      {"the cue put away", [](Parts& p) { p.scene.cue.visible = false; }, true},
      {"a line point moved", [](Parts& p) { p.line.SetPosition(1, {1, 0, 2}); }, true},
      {"a line recoloured", [](Parts& p) { p.line.color.a = 0.5f; }, true},
      {"a line switched off", [](Parts& p) { p.line.enabled = false; }, true},
      {"a particle more", [](Parts& p) { p.sparks.Burst({0, 0, 0}, 1); }, true},
      {"the particles moved on", [](Parts& p) { p.sparks.Update(0.02f); }, true},
      {"a hidden ball moved", [](Parts& p) {
         p.scene.balls[1].visible = false;
         p.scene.balls[1].position.x = 9;
       }, false},
      {"a put-away cue moved", [](Parts& p) {
         p.scene.cue.visible = false;
         p.scene.cue.tip.x = 9;
       }, false},
  };
  for (const Case& c : cases) {
    Parts p;
    c.change(p);
    if (!c.shows) {
      // Compared with the same scene hidden the plain way.
      Parts q;
      // Comparing with base would not do: hiding the ball or cue changes the record by itself.
      // Here q is hidden but not moved, so equal records show that the hidden values were left
      // out.
      q.scene.balls[1].visible = p.scene.balls[1].visible;
      q.scene.cue.visible = p.scene.cue.visible;
      EXPECT_EQ(p.Record(), q.Record()) << c.what;
    } else {
      EXPECT_NE(p.Record(), base) << c.what;
    }
  }
}

}  // namespace
}  // namespace pool
