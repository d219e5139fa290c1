/*
 * Checks the two ways of moving the spin marker: the point mover with its disc and per-axis limit,
 * and the handle with its radius. It also pins down which of sphere, red dot and offset each call
 * changes.
 */
#include "shot/spin_marker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

struct MoverCase {
  const char* what;
  Vec3 pointer;
  float x, y;  // offsets after the step; NAN: unchanged from (0.2, 0.3)
};

const MoverCase kMoves[] = {
    // Both offsets cannot saturate at once: the corner (4.5, 4.5) lies 6.36 from
    // the axis, outside the disc.
    {"the corner of the full-offset square is outside the disc", {4.5f, 30.46f, 4.5f}, 0.2f, 0.3f},
    {"near the corner one axis saturates", {4.6f, 30.46f, 4.2f}, 1.0f, 4.2f / 4.5f},
    {"inside the full-offset square", {2.25f, 30.46f, -0.9f}, 0.5f, -0.2f},
    {"beyond 4.5 on one axis saturates that axis", {6.0f, 30.46f, 0.0f}, 1.0f, 0.0f},
    {"outside the disc nothing changes", {7.0f, 30.46f, 0.0f}, 0.2f, 0.3f},
};

TEST(SpinMarker, ThePointMoverFollowsTheFingerInsideItsDisc) {
  for (const MoverCase& c : kMoves) {
    SCOPED_TRACE(c.what);
    BallPivot pivot;
    // A non-zero start makes an ignored pointer, which keeps (0.2, 0.3), differ from a reset to
    // the centre.
    pivot.SetInfo(0.2f, 0.3f);
    PivotPointMove mover;
    mover.PointerDown();
    mover.Step(c.pointer, false, pivot);
    EXPECT_NEAR(pivot.PositionX, c.x, 1e-6f);
    EXPECT_NEAR(pivot.PositionY, c.y, 1e-6f);
    EXPECT_TRUE(mover.isMoving);
    // The release must end the move even in the cases where the pointer lies outside the disc.
    mover.Step(c.pointer, true, pivot);
    EXPECT_FALSE(mover.isMoving) << "a release ends the move";
  }
}

TEST(SpinMarker, SetInfoMovesTheRedDotButNotTheSphereAndResetCentresBoth) {
  BallPivot pivot;
  pivot.Start({1, 30.46f, 2});
  // Puts the sphere at (1.5, 30.71, 2): the handle's z offset of 0.25 becomes height.
  pivot.MovePivot({0.5f, 0, 0.25f}, 1.0f);
  const Vec3 sphere = pivot.ballSphere.position;
  pivot.SetInfo(0.5f, -0.5f);
  EXPECT_EQ(pivot.redDot, (Vec2{17.5f, -17.5f}));
  EXPECT_EQ(pivot.ballSphere.position, sphere);
  pivot.Reset();
  EXPECT_EQ(pivot.ballSphere.position, Vec3(1, 30.46f, 2));
  EXPECT_EQ(pivot.redDot, (Vec2{0, 0}));
  EXPECT_EQ(pivot.PositionX, 0.0f);
  EXPECT_EQ(pivot.PositionY, 0.0f);
}

TEST(SpinMarker, TheHandleAtItsFullRadiusGivesAUnitOffset) {
  BallPivot pivot;
  const float radius = 2.0f;
  // Each axis gives 1.414 / 2 = 0.707, so the offset has length 1.
  pivot.MovePivot({radius * std::sqrt(0.5f), 0, -radius * std::sqrt(0.5f)}, radius);
  EXPECT_NEAR(std::hypot(pivot.PositionX, pivot.PositionY), 1.0f, 1e-6f);
  EXPECT_LT(pivot.PositionY, 0.0f) << "toward world -z is back spin";
  EXPECT_NEAR(pivot.redDot.x, pivot.PositionX * 35, 1e-5f);
}

}  // namespace
}  // namespace pool
