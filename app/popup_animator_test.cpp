/*
 * Steps an engine by hand and compares the popup's x scale with the values the approach formula
 * gives. Every test builds its own engine with a popup and a hidden cover, so no state passes
 * between tests.
 */
#include "app/popup_animator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"

namespace pool {
namespace {

struct Popup {
  explicit Popup(Vec3 scale = {1, 1, 1}) {
    SceneObject& object = engine.CreateObject("Popup");
    // Set before the animator is added, since the animator takes its own scale when it is created.
    object.transform().localScale = scale;
    animator = &object.Add<PopUpAnimator>();
    cover = &engine.CreateObject("Cover");
    cover->SetActive(false);
    animator->backgroundTrigger = cover;
  }
  float x() const { return animator->transform().localScale.x; }
  Engine engine;
  PopUpAnimator* animator = nullptr;
  SceneObject* cover = nullptr;
};

TEST(PopUpAnimator, GrowsPastItsScaleThenSettlesOnItExactly) {
  Popup popup;
  popup.animator->AnimateOut();
  EXPECT_TRUE(popup.cover->activeFlag()) << "the dark cover shows with the popup";
  // One step a frame in the lobby: six growth steps, then one settle step and the snap.
  const float kSteps[] = {0.44f, 0.704f, 0.8624f, 0.95744f, 1.014464f, 1.0486784f, 1.02920704f, 1.0f, 1.0f};
  // The first step runs inside AnimateOut, before any frame: 0 + 1.1 * 0.4 = 0.44. Sample 0 is
  // therefore taken without stepping.
  std::vector<float> seen = {popup.x()};
  for (size_t i = 1; i < std::size(kSteps); ++i) {
    popup.engine.Step(0.02f);
    seen.push_back(popup.x());
  }
  for (size_t i = 0; i < std::size(kSteps); ++i) EXPECT_NEAR(seen[i], kSteps[i], 1e-5f) << "step " << i;
  EXPECT_EQ(popup.animator->transform().localScale, (Vec3{1, 1, 1})) << "ends exactly on its own scale";
}

TEST(PopUpAnimator, APopupOfScaleTwoPeaksAboveTwoPointOneAndEndsOnTwo) {
  Popup popup({2, 2, 2});
  popup.animator->AnimateOut();
  float peak = 0;
  // Growth toward 2.2 ends after eight steps at about 2.163, so the peak stays below the target;
  // 30 frames leave room for settling too.
  for (int i = 0; i < 30; ++i) {
    popup.engine.Step(0.02f);
    peak = std::max(peak, popup.x());
  }
  EXPECT_GT(peak, 2.1f);
  EXPECT_LT(peak, 2.2f);
  EXPECT_EQ(popup.animator->transform().localScale, (Vec3{2, 2, 2}));
}

TEST(PopUpAnimator, OnAMatchScreenStepsAreTimedNotFramed) {
  Popup popup;
  popup.animator->isOnGameScene = true;
  popup.animator->AnimateOut();
  popup.engine.Step(0.005f);
  EXPECT_NEAR(popup.x(), 0.44f, 1e-5f) << "0.01 s have not passed yet";
  // The two steps add up to the 0.01 s wait, so the second growth step runs here: 0.44 + 0.66 *
  // 0.4 = 0.704.
  popup.engine.Step(0.005f);
  EXPECT_NEAR(popup.x(), 0.704f, 1e-5f);
}

TEST(PopUpAnimator, HidingThePopupHidesItsCover) {
  Popup popup;
  popup.animator->AnimateOut();
  popup.animator->object().SetActive(false);
  EXPECT_FALSE(popup.cover->activeFlag());
}

TEST(PopUpAnimator, AnimateInStaysAtTheGrownScale) {
  Popup popup;
  // AnimateIn does not reset the scale, so the test starts it from zero to get the same six growth
  // steps.
  popup.animator->transform().localScale = {0, 0, 0};
  popup.animator->AnimateIn();
  popup.engine.Advance(0.5f);
  EXPECT_NEAR(popup.x(), 1.0486784f, 1e-5f);
}

}  // namespace
}  // namespace pool
