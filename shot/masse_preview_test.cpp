/*
 * Runs the preview on tables with one or two balls in play and checks the lines that come back.
 * The first tests cover the strike and the circle by themselves; the others go through
 * DrawAimLines and end at a cushion, at a ball or in a pocket, or switch off the boost or the
 * guide lines. Contact positions are compared with loose tolerances because they come out of a
 * stepped simulation, while the lengths set by DrawLines are checked tightly.
 */
#include "shot/masse_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "physics/constants.h"

namespace pool {
namespace {

using namespace Maths;

// Builds 16 balls parked far from the table and below it, 2 apart in z, so ball 3 waits at (100,
// -50, 106). The listed balls are then moved to their places and put in play.
Frame Table(std::initializer_list<std::pair<int, Vec3>> balls) {
  Frame f(16);
  for (int i = 0; i < 16; ++i)
    f.Balls[static_cast<size_t>(i)] =
        Ball(i, Constant::BALL_M, Constant::BALL_I, Constant::BALL_D, Vec3(100, -50, 100 + 2.0f * i), {}, {}, {});
  for (const auto& [nr, r] : balls) {
    f.Balls[static_cast<size_t>(nr)].r = r;
    f.Balls[static_cast<size_t>(nr)].in_game = true;
  }
  return f;
}

// The -1 for anything but a two-point line makes a missing line fail the length checks, which
// expect 1.5 or 3.
float Length(const std::vector<Vec3>& line) { return line.size() == 2 ? vec_abs(line[1] - line[0]) : -1; }

TEST(MassePreview, StrikeOnTheCopy) {
  struct Case { const char* what; Vec3 orient; float force, X, Y; bool masse; Vec3 v; bool spin; };
  // In the masse case a force of 0.5 gives a speed of 100 * 0.25 = 25 along (1, 2, 0) / sqrt(5),
  // about (11.18, 22.36, 0). The plain case keeps 100 although its force is 0.3.
  const Case cases[] = {
      {"plain preview ignores the force", {1, 0, 0}, 0.3f, 0, 0, false, {100, 0, 0}, false},
      {"masse tilts the stroke and uses the force", {1, 0, 0}, 0.5f, 0, 0, true,
       Vec3(1, 2, 0) / std::sqrt(5.0f) * 25.0f, false},
      {"tip offset spins", {0, 0, 1}, 1, 0.5f, 0, false, {0, 0, 100}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f = Table({{0, {0, 0, 0}}});
    MassePreview::GetFrameByShot(f, c.orient, c.force, c.X, c.Y, c.masse);
    EXPECT_LT(vec_abs(f.Balls[0].v - c.v), 1e-3f);
    EXPECT_EQ(vec_abssq(f.Balls[0].w) > 0, c.spin);
  }
}

TEST(MassePreview, CircleHasOneMorePointThanSlicesClosedOnItself) {
  struct Case { int slices, points; };
  // 3 is raised to 6 slices and gives 7 points, 500 is cut to 100 and gives 101. Exact equality of
  // the two ends holds because both are computed from angle 0.
  for (const Case& c : {Case{16, 17}, Case{3, 7}, Case{500, 101}}) {
    MassePreview p;
    p.DrawCircle({1, 10, 2}, 0.5251675f, c.slices);
    ASSERT_EQ(static_cast<int>(p.CircleLine.size()), c.points);
    EXPECT_EQ(p.CircleLine.front(), p.CircleLine.back());
    for (const Vec3& q : p.CircleLine) EXPECT_NEAR(vec_abs(q - Vec3(1, 10, 2)), 0.5251675f, 1e-5f);
  }
}

TEST(MassePreview, AimIntoACushionEndsThePathAtTheContact) {
  // A negative last marks the case whose final segment is not scaled, so its end point is checked
  // instead of its length.
  struct Case { const char* what; bool wallLine, longline; float last; };
  const Case cases[] = {
      {"no wall line: the unscaled approach", false, false, -1},
      {"wall line: the rebound 1.5 long", true, false, 1.5f},
      {"wall line and long line: 3 long", true, true, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MassePreview p;
    MasseState s;
    s.wallLine = c.wallLine;
    s.longline = c.longline;
    const MasseLines lines =
        p.DrawAimLines(TableSetup::EightBall(), Table({{0, {5, 0, 0}}}), {0, 0, 1}, 1, 0, 0, false, s);
    EXPECT_TRUE(p.is_wall);
    EXPECT_TRUE(lines.line2.empty());
    EXPECT_FALSE(lines.slow);
    ASSERT_EQ(lines.line3.size(), 2u);
    ASSERT_EQ(lines.circle.size(), 17u);
    // The contact: the cue ball's centre a radius short of the long cushion, 10 up.
    EXPECT_NEAR(p.collision_pos.z, 8.628126f - Constant::BALL_D / 2, 0.05f);
    EXPECT_NEAR(p.collision_pos.y, 10, 1e-4f);
    if (c.last < 0) {
      EXPECT_NEAR(lines.line3[1].z, p.collision_pos.z, 1e-4f) << "the approach ends at the contact";
    } else {
      EXPECT_NEAR(Length(lines.line3), c.last, 1e-4f);
      // With the wall line, line3 runs from the contact to the cue ball's position after the
      // bounce, so z must fall.
      EXPECT_LT(lines.line3[1].z, lines.line3[0].z) << "the rebound comes back off the cushion";
    }
  }
}

TEST(MassePreview, BallContactGivesCircleObjectLineAndDeflection) {
  // The cue ball travels along z = 0 and ball 3 sits 0.4 to the side, so the hit is off-centre and
  // both balls leave at an angle.
  const Frame f = Table({{0, {-8, 0, 0}}, {3, {0, 0, 0.4f}}});
  for (bool longline : {false, true}) {
    SCOPED_TRACE(longline);
    MassePreview p;
    MasseState s;
    s.longline = longline;
    const float S = longline ? 3.0f : 1.5f;
    const MasseLines lines = p.DrawAimLines(TableSetup::EightBall(), f, {1, 0, 0}, 1, 0, 0, false, s);
    EXPECT_FALSE(p.is_wall);
    EXPECT_TRUE(lines.slow);
    ASSERT_EQ(lines.line2.size(), 2u);
    // Both end segments get the same length S, whatever speeds the balls have after the hit.
    EXPECT_NEAR(Length(lines.line2), S, 1e-4f);
    EXPECT_NEAR(Length(lines.line3), S, 1e-4f);
    // The object line starts at ball 3's place before the hit, taken from the saved start frame,
    // not from the stepped one.
    EXPECT_LT(vec_abs(lines.line2[0] - (Vec3(0, 0, 0.4f) + MassePreview::kLift)), 1e-5f);
    EXPECT_GT(lines.line2[1].z, lines.line2[0].z) << "hit on its -z side, ball 3 leaves toward +z";
    // The circle sits at the cue ball's centre at the contact: a diameter from ball 3.
    EXPECT_NEAR(vec_abs(p.collision_pos - MassePreview::kLift - Vec3(0, 0, 0.4f)), Constant::BALL_D, 0.02f);
    EXPECT_EQ(lines.circle.size(), 17u);
    EXPECT_LT(p.steps, 100) << "the run ends one step after the contact";
  }
}

TEST(MassePreview, GuideLinesOffDisablesTheObjectLineAndTheDeflection) {
  const Frame f = Table({{0, {-8, 0, 0}}, {3, {0, 0, 0.4f}}});
  MassePreview p;
  MasseState s;
  s.guideLinesOn = false;
  const MasseLines lines = p.DrawAimLines(TableSetup::EightBall(), f, {1, 0, 0}, 1, 0, 0, false, s);
  // Only the flag is checked for the object line, since its points are still filled in; the
  // deflection is really emptied, while the approach and the circle stay.
  EXPECT_FALSE(lines.line2Enabled);
  EXPECT_TRUE(lines.line3.empty());
  EXPECT_FALSE(lines.line1.empty());
  EXPECT_FALSE(lines.circle.empty());
}

TEST(MassePreview, CueBallIntoAPocketEndsAtThePocketWithoutACircle) {
  // Straight at corner 2 from the middle of the table.
  const Frame f = Table({{0, {10, 0, 1}}});
  MassePreview p;
  const Vec3 dir = vec_unit(Vec3(16.918253f, 0, 8.290126f) - Vec3(10, 0, 1));
  const MasseLines lines = p.DrawAimLines(TableSetup::EightBall(), f, dir, 1, 0, 0, false, {});
  // is_wall also covers a pocketed cue ball. That exit comes before DrawCircle and before Line2 is
  // filled, so both stay empty.
  EXPECT_TRUE(p.is_wall);
  EXPECT_TRUE(lines.circle.empty());
  EXPECT_TRUE(lines.line2.empty());
}

// The simulation still runs here, and for a masse stroke; DrawLines returns before it copies any
// points.
TEST(MassePreview, NothingDrawnWithoutTheBoost) {
  MassePreview p;
  MasseState s;
  s.masseBoost = false;
  const MasseLines lines = p.DrawAimLines(TableSetup::EightBall(), Table({{0, {0, 0, 0}}}), {0, 0, 1}, 1, 0, 0, true, s);
  EXPECT_TRUE(lines.line1.empty());
  EXPECT_TRUE(lines.line3.empty());
}

TEST(MassePreview, MasseCurveReachesAContactWithinTheStepBudget) {
  const Frame f = Table({{0, {-8, 0, 0}}, {3, {0, 0, 0.4f}}});
  MassePreview p;
  // Force 0.6 gives a launch speed of 100 * 0.36 = 36 on the tilted stroke, and the tip offset on
  // both axes adds spin.
  const MasseLines lines = p.DrawAimLines(TableSetup::EightBall(), f, {1, 0, 0}, 0.6f, 0.8f, -0.5f, true, {});
  EXPECT_LE(p.steps, MassePreview::kMaxSteps);
  // line1 leaves out the last recorded point, so two points here mean that the path held at least
  // three.
  EXPECT_GE(lines.line1.size(), 2u);
  for (const Vec3& q : lines.line1) EXPECT_TRUE(vec_finite(q));
}

}  // namespace
}  // namespace pool
