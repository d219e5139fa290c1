/*
 * Runs both scale components inside a real engine, so the clock, enabling and object removal take
 * part. Expected scales follow from the time played since the last start.
 */
#include "engine/tween/tween_scale.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace pool::tween {
namespace {

TEST(TweenScale, PulsesWhileEnabledAndRestartsWhenEnabledAgain) {
  Engine engine;
  SceneObject& icon = engine.CreateObject("icon");
  TweenScale& pulse = icon.Add<TweenScale>();
  pulse.from = {1, 1, 1};
  pulse.to = {2, 2, 2};
  pulse.duration = 0.1f;  // five frames there, five back
  engine.Advance(0.1f);
  EXPECT_NEAR(icon.transform().localScale.x, 2.0f, 1e-4f);
  engine.Advance(0.06f);
  // After 0.16 s of a 0.1 s ping-pong the tween is 0.04 s from its start, a share of 0.4 and a
  // scale of 1.4.
  EXPECT_NEAR(icon.transform().localScale.x, 1.4f, 1e-4f);

  pulse.SetEnabled(false);
  engine.Advance(0.2f);
  EXPECT_NEAR(icon.transform().localScale.x, 1.4f, 1e-4f) << "a disabled tween holds still";

  pulse.SetEnabled(true);
  engine.Step(0.02f);
  // One step of 0.02 s is a fifth of the length, giving 1.2; resuming the old run would give
  // another value.
  EXPECT_NEAR(icon.transform().localScale.x, 1.2f, 1e-4f) << "enabling again starts from the beginning";
}

TEST(TweenRunner, ScalesOnTheEngineClockAndStopsWithItsObject) {
  Engine engine;
  SceneObject& icon = engine.CreateObject("icon");
  icon.transform().localScale = {3, 3, 3};
  bool done = false;
  TweenRunner::Of(icon).ScaleTo({1, 1, 1}, 0.2f, TweenOptions{Ease::Linear, Loop::Once, 0, [&] { done = true; }});
  EXPECT_EQ(&TweenRunner::Of(icon), icon.Get<TweenRunner>()) << "one runner an object";
  engine.Advance(0.1f);
  EXPECT_NEAR(icon.transform().localScale.y, 2.0f, 1e-4f);
  engine.Advance(0.1f);
  // Exact equality holds because the last share is exactly 1 and 3 + (1 - 3) * 1 is exactly 1.
  EXPECT_EQ(icon.transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_TRUE(done);

  SceneObject& other = engine.CreateObject("other");
  TweenRunner::Of(other).ScaleTo({5, 5, 5}, 1.0f);
  engine.Remove(other);
  engine.Advance(0.5f);  // nothing writes into the removed object
}

}  // namespace
}  // namespace pool::tween
