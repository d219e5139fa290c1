/*
 * Checks press, drag and release on bare PowerBarCue objects, with the pointer given as a world z.
 * A table of pulls covers both clamps and the threshold; the other tests cover a repeated release
 * and a layout whose rest height differs from the height a drag starts at.
 */
#include "shot/power_bar.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

struct PullCase {
  const char* what;
  float pressZ, releaseZ;
  // The expected pull after the clamp; a tenth of it is the expected pull-back.
  float dragRate;
  bool shoots;
};

// The finger pulls toward world -z; the press point is where the pull starts.
const PullCase kPulls[] = {
    {"press and release without moving", 2.0f, 2.0f, 0.0f, false},
    {"pulling the wrong way keeps the rate at 0", 2.0f, 5.0f, 0.0f, false},
    {"a pull of exactly half a unit is at the threshold", 2.0f, 1.5f, 0.5f, false},
    {"a little longer pull shoots", 2.0f, 1.49f, 0.51f, true},
    {"a full pull", 3.0f, -7.0f, 10.0f, true},
    {"beyond a full pull stays at 10", 3.0f, -12.0f, 10.0f, true},
};

TEST(PowerBar, APullSetsTheRateAndOnlyAPullAboveTheThresholdShoots) {
  for (const PullCase& c : kPulls) {
    SCOPED_TRACE(c.what);
    PowerBarCue bar;
    bar.UIMouseDown(c.pressZ);
    EXPECT_EQ(bar.AllowHitState, 1);
    EXPECT_TRUE(bar.isDragging);
    bar.Drag(c.releaseZ);
    EXPECT_NEAR(bar.dragRate, c.dragRate, 1e-5f);
    EXPECT_NEAR(bar.displacementVal, c.dragRate / 10, 1e-6f);
    // No pull gives -165, a full pull -182.6 - 165 = -347.6.
    EXPECT_NEAR(bar.offset.y, c.dragRate * -18.26f - 165.0f, 1e-3f);
    EXPECT_EQ(bar.UIMouseUp(), c.shoots);
    EXPECT_EQ(bar.AllowHitState, c.shoots ? 2 : 1);
    EXPECT_FALSE(bar.isDragging);
    EXPECT_EQ(bar.displacementVal, 0.0f);
  }
}

TEST(PowerBar, ASecondReleaseWithoutANewPressDoesNothing) {
  PowerBarCue bar;
  bar.UIMouseDown(0);
  bar.Drag(-5);
  ASSERT_TRUE(bar.UIMouseUp());
  // The first release zeroed the pull-back and left AllowHitState at 2; either one is enough to
  // refuse this one.
  EXPECT_FALSE(bar.UIMouseUp());
  EXPECT_EQ(bar.AllowHitState, 2);
}

TEST(PowerBar, TheFourThreeLayoutRestsLowerButDragsFromMinus165) {
  PowerBarCue bar(PowerBarCue::kRest4x3);
  EXPECT_EQ(bar.offset.y, -177.5f);
  bar.UIMouseDown(0);
  bar.Drag(0);
  EXPECT_EQ(bar.offset.y, -165.0f) << "the first drag frame moves the bar up by 12.5";
  bar.ResetPowerbar();
  EXPECT_EQ(bar.offset.y, -177.5f);
  EXPECT_FALSE(bar.isDragging);
}

}  // namespace
}  // namespace pool
