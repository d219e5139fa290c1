#include "shot/power_bar.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(PowerBar, PullSetsThePullBackAndReleaseShootsAboveFivePercent) {
  struct Case { const char* what; float pressZ, dragZ; float value; bool shoots; };
  const Case cases[] = {
      {"press and release without moving", 2, 2, 0, false},
      {"the wrong way (toward +z)", 2, 5, 0, false},
      {"exactly half a unit: 0.05 does not shoot", 0, -0.5f, 0.05f, false},
      {"a little longer shoots", 0, -0.51f, 0.051f, true},
      {"a full pull", 3, -7, 1, true},
      {"beyond the full pull is clamped", 3, -17, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PowerBar bar;
    bar.UIMouseDown(c.pressZ);
    EXPECT_EQ(bar.AllowHitState, 1);
    bar.Drag(c.dragZ);
    EXPECT_NEAR(bar.displacementVal, c.value, 1e-5f);
    EXPECT_NEAR(bar.rectPos.y, bar.dragRate * -18.26f - 165.0f, 1e-4f);
    EXPECT_EQ(bar.UIMouseUp(), c.shoots);
    EXPECT_EQ(bar.AllowHitState, c.shoots ? 2 : 1);
    EXPECT_FALSE(bar.isDragging);
    EXPECT_EQ(bar.displacementVal, 0.0f);
  }
}

TEST(PowerBar, ASecondReleaseDoesNothingAndResetReturnsToRest) {
  PowerBar bar(kPowerBarRest43);
  bar.UIMouseDown(0);
  bar.Drag(-10);
  EXPECT_FLOAT_EQ(bar.rectPos.y, -165.0f - 182.6f);
  EXPECT_TRUE(bar.UIMouseUp());
  EXPECT_FALSE(bar.UIMouseUp()) << "AllowHitState is 2 and the value 0";
  bar.canDrag = true;
  bar.ResetPowerbar();
  EXPECT_FALSE(bar.canDrag);
  EXPECT_EQ(bar.rectPos.x, kPowerBarRest43.x);
  EXPECT_EQ(bar.rectPos.y, kPowerBarRest43.y);
  bar.Drag(-5);
  EXPECT_EQ(bar.dragRate, 0.0f) << "a bar that is not held does not follow";
}

}  // namespace
}  // namespace pool
