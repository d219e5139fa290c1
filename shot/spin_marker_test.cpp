#include "shot/spin_marker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

TEST(SpinMarker, PointMoverFollowsTheFingerInsideItsDisc) {
  struct Case { const char* what; Vec3 finger; bool set; float x, y; };
  const Case cases[] = {
      {"4.5 on an axis saturates it", {4.5f, 30.46f, 4.2f}, true, 1, 4.2f / 4.5f},
      {"the square's corner (4.5, 4.5) lies 6.36 out: outside the disc", {4.5f, 30.46f, 4.5f}, false, 0.2f, 0.2f},
      {"half way right and down", {2.25f, 0, -2.25f}, true, 0.5f, -0.5f},
      {"beyond 4.5 on one axis saturates it", {6, 0, 0}, true, 1, 0},
      {"7 units away keeps the last value", {7, 0, 0}, false, 0.2f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BallPivot pivot;
    pivot.SetInfo(0.2f, 0.2f);
    PivotPointMove mover;
    mover.PointerDown();
    EXPECT_EQ(mover.Follow(c.finger, pivot, false), c.set);
    EXPECT_FLOAT_EQ(pivot.PositionX, c.x);
    EXPECT_FLOAT_EQ(pivot.PositionY, c.y);
    if (c.set) {
      EXPECT_FLOAT_EQ(mover.position.y, kPivotMoveHeight);
    }
    EXPECT_TRUE(mover.isMoving);
    mover.Follow(c.finger, pivot, true);
    EXPECT_FALSE(mover.isMoving) << "a release ends the drag";
  }
}

TEST(SpinMarker, HandleSetInfoAndReset) {
  BallPivot pivot;
  pivot.MovePivot({0.6f, 0, 0.8f}, 1.0f);
  EXPECT_FLOAT_EQ(std::hypot(pivot.PositionX, pivot.PositionY), 1.0f) << "the full handle radius";
  EXPECT_EQ(pivot.sphereLocal, Vec3(0.6f, 0.8f, 0));

  pivot.SetInfo(0.5f, -0.5f);
  EXPECT_FLOAT_EQ(pivot.redDotX, 17.5f);
  EXPECT_FLOAT_EQ(pivot.redDotY, -17.5f);
  EXPECT_EQ(pivot.sphereLocal, Vec3(0.6f, 0.8f, 0)) << "SetInfo leaves the sphere";

  pivot.strPosition = {1, 2, 3};
  pivot.Reset();
  EXPECT_EQ(pivot.spherePosition, Vec3(1, 2, 3));
  EXPECT_EQ(pivot.PositionX, 0.0f);
  EXPECT_EQ(pivot.PositionY, 0.0f);
  EXPECT_EQ(pivot.redDotX, 0.0f);
  EXPECT_EQ(pivot.redDotY, 0.0f);
}

}  // namespace
}  // namespace pool
