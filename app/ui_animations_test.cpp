/*
 * Checks two looping UI animations by advancing an engine clock by hand and reading the object's
 * transform after each advance. The spinner is followed through its steps and a hide, the icon
 * through its pulse and rest. Each test builds its own engine, so its times count from zero.
 */
#include <gtest/gtest.h>

#include "app/animate_icon.h"
#include "app/loading_animation.h"
#include "engine/engine.h"
#include "engine/tween/tween_scale.h"

namespace pool {
namespace {

TEST(LoadingAnimation, TurnsInFortyFiveDegreeStepsAndStandsStillOnceHidden) {
  Engine engine;
  SceneObject& spinner = engine.CreateObject("Spinner");
  spinner.Add<LoadingAnimation>();
  const auto z = [&] { return spinner.transform().localEulerAngles().z; };
  EXPECT_NEAR(z(), 0.0f, 1e-3f);
  engine.Advance(0.18f);
  EXPECT_NEAR(z(), 0.0f, 1e-3f);
  engine.Advance(0.02f);
  EXPECT_NEAR(z(), 315.0f, 1e-3f) << "the first step turns -45 degrees";
  engine.Advance(1.4f);
  EXPECT_NEAR(std::fmod(z(), 360.0f), 0.0f, 1e-2f) << "eight steps make a full turn in 1.6 s";

  // This reaches 1.8 s, time for a ninth step, so the spinner stops away from zero and a restart
  // would show.
  engine.Advance(0.2f);
  const float stopped = z();
  spinner.SetActive(false);
  engine.Advance(0.4f);
  spinner.SetActive(true);
  engine.Advance(1.0f);
  EXPECT_NEAR(z(), stopped, 1e-3f) << "shown again, it does not restart";
}

struct Icon {
  // The engine is a member, so it is already built when this body creates objects in it.
  Icon() {
    icon = &engine.CreateObject("Icon");
    pulse = &icon->Add<tween::TweenScale>();
    pulse->from = {1, 1, 1};
    pulse->to = {1.2f, 1.2f, 1.2f};
    pulse->duration = 0.25f;
    icon->Add<AnimateIcon>().mTweenScale = pulse;
  }
  float x() const { return icon->transform().localScale.x; }
  Engine engine;
  SceneObject* icon = nullptr;
  tween::TweenScale* pulse = nullptr;
};

TEST(AnimateIcon, PulsesThenRestsAtNormalSize) {
  Icon icon;
  icon.engine.Advance(1.4f);
  EXPECT_TRUE(icon.pulse->enabled());
  EXPECT_GT(icon.x(), 1.0f) << "pulsing";
  icon.engine.Advance(0.1f);  // 1.5 s: the rest begins
  EXPECT_FALSE(icon.pulse->enabled());
  icon.engine.Advance(0.2f);
  EXPECT_NEAR(icon.x(), 1.0f, 1e-5f) << "back to normal size in 0.2 s";
  icon.engine.Advance(1.3f);  // 3.0 s: the pulse again
  EXPECT_TRUE(icon.pulse->enabled());
}

TEST(AnimateIcon, HidingStopsTheCycleAndShowingStartsANewOne) {
  Icon icon;
  icon.engine.Advance(1.0f);
  icon.icon->SetActive(false);
  icon.engine.Advance(1.0f);
  icon.icon->SetActive(true);
  icon.engine.Advance(1.0f);
  // A cycle resumed from 1.0 s would now be at 2.0 s, resting.
  EXPECT_TRUE(icon.pulse->enabled()) << "a new cycle starts at its pulsing step";
  icon.engine.Advance(0.5f);
  // A cycle that ran on while hidden would be at 3.5 s here, pulsing.
  EXPECT_FALSE(icon.pulse->enabled()) << "1.5 s after showing, the rest";
}

}  // namespace
}  // namespace pool
