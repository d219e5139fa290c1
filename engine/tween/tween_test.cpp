/*
 * Checks the curves and the tween set without an engine, by passing frame times straight to
 * Update. The looping, delay and ending cases share one helper that replays a list of steps and
 * compares the value after each, and the remaining tests cover cancelling, chaining and zero
 * length.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <vector>

namespace pool::tween {
namespace {

TEST(Ease, CurvesRunFromZeroToOne) {
  const Ease kCurves[] = {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                          Ease::OutCubic, Ease::InOutCubic, Ease::OutBack, Ease::InOutSine};
  for (Ease e : kCurves) {
    EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(e, 2.0f), 1.0f, 1e-6f) << "t is held within 0..1";
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  // At 0.8 the curve is at about 1.046.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "the back curve overshoots";
}

struct Sample { float dt; float value; };

void RunCase(Loop loop, float delay, const std::vector<Sample>& samples) {
  TweenSet set;
  // Starts at -1, outside the tween's 0 to 10, so a sample of -1 proves that no value has been
  // applied yet.
  float value = -1;
  int completions = 0;
  set.To<float>(0.0f, 10.0f, 1.0f, [&](float v) { value = v; }, TweenOptions{Ease::Linear, loop, delay, [&] { ++completions; }});
  for (const Sample& s : samples) {
    set.Update(s.dt);
    EXPECT_NEAR(value, s.value, 1e-4f);
  }
  if (loop == Loop::Once) {
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(set.size(), 0u);
  } else {
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(set.size(), 1u);
  }
}

TEST(TweenSet, OnceEndsOnTheEndValueAndCompletesOnce) {
  // The third step overshoots to 1.25 s and is held at 10; the fourth updates an empty set and
  // changes nothing.
  RunCase(Loop::Once, 0, {{0.25f, 2.5f}, {0.5f, 7.5f}, {0.5f, 10.0f}, {0.5f, 10.0f}});
}

TEST(TweenSet, ADelayHoldsTheFirstValueBack) {
  // Total times of 0.25, 0.75 and 1.5 s less the 0.5 s delay leave runs of -0.25, 0.25 and 1 s.
  RunCase(Loop::Once, 0.5f, {{0.25f, -1.0f}, {0.5f, 2.5f}, {0.75f, 10.0f}});
}

TEST(TweenSet, RestartAndPingPongLoopForever) {
  RunCase(Loop::Restart, 0, {{0.5f, 5.0f}, {0.75f, 2.5f}, {1.0f, 2.5f}});
  // The totals are 0.5, 1.25, 1.75 and 2.25 s; the second and third fall on the way back, the
  // fourth on the next way forward.
  RunCase(Loop::PingPong, 0, {{0.5f, 5.0f}, {0.75f, 7.5f}, {0.5f, 2.5f}, {0.5f, 2.5f}});
}

TEST(TweenSet, ACancelledTweenStopsWhereItIsWithoutCompleting) {
  TweenSet set;
  Vec3 scale{};
  bool completed = false;
  const TweenId id = set.To<Vec3>({0, 0, 0}, {1, 2, 3}, 1.0f, [&](Vec3 v) { scale = v; },
                                  TweenOptions{Ease::Linear, Loop::Once, 0, [&] { completed = true; }});
  set.Update(0.5f);
  EXPECT_TRUE(set.IsRunning(id));
  set.Cancel(id);
  // This update would have ended the tween had it not been cancelled, and it also sweeps the entry
  // out.
  set.Update(1.0f);
  EXPECT_FALSE(set.IsRunning(id));
  EXPECT_FALSE(completed);
  EXPECT_EQ(scale, (Vec3{0.5f, 1.0f, 1.5f}));
}

TEST(TweenSet, ACompletionMayStartTheNextTween) {
  TweenSet set;
  std::vector<float> seen;
  set.To<float>(0, 1, 0.5f, [&](float v) { seen.push_back(v); }, TweenOptions{Ease::Linear, Loop::Once, 0, [&] {
                  set.To<float>(5, 6, 0.5f, [&](float v) { seen.push_back(v); });
                }});
  set.Update(0.5f);  // the first ends; the second is added, not yet run
  set.Update(0.25f);
  // Had the new tween run in the same update that added it, its end value 6 would appear between
  // these two.
  EXPECT_EQ(seen, (std::vector<float>{1.0f, 5.5f}));
}

TEST(TweenSet, ATweenOfNoLengthJumpsToItsEnd) {
  TweenSet set;
  Color c{};
  set.To<Color>({1, 1, 1, 0}, {1, 1, 1, 1}, 0.0f, [&](Color v) { c = v; });
  // Any frame time ends a tween of no length, so the entry is swept in this same update.
  set.Update(0.02f);
  EXPECT_EQ(c, (Color{1, 1, 1, 1}));
  EXPECT_EQ(set.size(), 0u);
}

}  // namespace
}  // namespace pool::tween
