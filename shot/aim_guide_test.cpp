/*
 * Places balls by hand and checks what the aim guide makes of them. Table builds the frame,
 * CastAim turns a start point and a direction into a hit, and LayoutGuide turns that hit and a
 * GuideState into the pieces to draw, so both calls must get the same start and direction. Lengths
 * to a ball are written in terms of kReach and follow the radii if these change. CheckWrongBall is
 * tested apart, on rule data without a frame.
 */
#include "shot/aim_guide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "physics/constants.h"

namespace pool {
namespace {

using namespace Maths;

// Slot number equals ball number. Unlisted balls stay parked at x = 100, z = 100 to 130, far
// outside the cushions, so a cast cannot meet them by accident. Numbers must lie in 0..15, as they
// index Balls unchecked; for a repeated number the last position wins.
Frame Table(std::initializer_list<std::pair<int, Vec3>> balls) {
  Frame f(16);
  for (int i = 0; i < 16; ++i)
    f.Balls[static_cast<size_t>(i)] =
        Ball(i, Constant::BALL_M, Constant::BALL_I, Constant::BALL_D, Vec3(100, 0, 100 + 2.0f * i), {}, {}, {});
  for (const auto& [nr, r] : balls) {
    f.Balls[static_cast<size_t>(nr)].r = r;
    f.Balls[static_cast<size_t>(nr)].in_game = true;
  }
  return f;
}

// Distance between the two centres when the cast touches a ball head-on. A gap of 10 between
// centres therefore leaves a travel of 10 - kReach.
constexpr float kReach = kAimCastRadius + Constant::BALL_D / 2;
const Vec3 kRight(0, 0, 1);  // right axis of a cue aimed along +x (y up)

TEST(AimGuide, CastMeetsTheFirstBallOrCushionOnTheWay) {
  const Frame f = Table({{0, {-10, 0, 0}}, {1, {0, 0, 0}}, {2, {5, 0, 0}}, {3, {0, 0, 5}}});
  struct Case { const char* what; Vec3 from, dir; AimHit::Kind kind; int ball; float distance; };
  // Ball 0 sits at the start of the first cast and must not count as a hit. In the second, ball 1
  // lies behind the start, so the travel is measured from z = 2 to ball 3 at z = 5. Cushion hits
  // report ball -1.
  const Case cases[] = {
      {"ball 1 before ball 2", {-10, 0, 0}, {1, 0, 0}, AimHit::kBall, 1, 10 - kReach},
      {"ball 3 straight up the table", {0, 0, 2}, {0, 0, 1}, AimHit::kBall, 3, 3 - kReach},
      {"the short cushion at x = 17.256", {8, 0, -3}, {1, 0, 0}, AimHit::kBoards, -1,
       17.256252f - kAimCastRadius - 8},
      {"the long cushion at z = -8.628", {-6, 0, -2}, {0, 0, -1}, AimHit::kBoards, -1, 8.628126f - kAimCastRadius - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AimHit hit = CastAim(f, c.from, c.dir);
    EXPECT_EQ(hit.kind, c.kind);
    EXPECT_EQ(hit.ball, c.ball);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  }
}

TEST(AimGuide, PathThroughAPocketMouthHitsNothing) {
  const Frame f = Table({{0, {0, 0, 0}}});
  const AimHit hit = CastAim(f, {0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(hit.kind, AimHit::kNone);
  EXPECT_EQ(hit.distance, 0);

  // With no hit the layout depends on the state: before the break the previous guide is kept,
  // while the default state below hides it.
  GuideState beforeBreak;
  beforeBreak.is_firstshoot = true;
  const GuideLayout kept = LayoutGuide(hit, {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, beforeBreak);
  EXPECT_TRUE(kept.keepPrevious);
  EXPECT_EQ(kept.aimLength, 0);
  const GuideLayout hidden = LayoutGuide(hit, {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {});
  EXPECT_FALSE(hidden.visible) << "after the break every piece hides";
  EXPECT_FALSE(hidden.linesVisible);
}

TEST(AimGuide, FullHitSendsTheObjectBall1_8AlongTheAimAndStopsTheCueBall) {
  const Frame f = Table({{0, {-10, 0, 0}}, {1, {0, 0, 0}}});
  const AimHit hit = CastAim(f, {-10, 0, 0}, {1, 0, 0});
  for (bool longline : {false, true}) {
    GuideState s;
    s.longline = longline;
    const GuideLayout g = LayoutGuide(hit, {-10, 0, 0}, {1, 0, 0}, kRight, s);
    EXPECT_TRUE(g.linesVisible);
    EXPECT_TRUE(g.slow);
    EXPECT_EQ(g.ball, 1);
    EXPECT_NEAR(g.aimLineLength, 10 - kReach, 1e-4f);
    EXPECT_NEAR(g.ghost.x, -kReach, 1e-4f);
    // The object line is 0.9 x (2 - |aim - centres|), and on a full hit both directions agree,
    // giving 0.9 x 2 = 1.8; longline doubles it to 3.6.
    EXPECT_NEAR(vec_abs(g.objectTo - g.objectFrom), longline ? 3.6f : 1.8f, 1e-4f);
    EXPECT_NEAR(g.objectTo.x, longline ? 3.6f : 1.8f, 1e-4f);
    EXPECT_NEAR(vec_abs(g.cueTo - g.cueFrom), 0, 1e-5f) << "no deflection on a full hit";
  }
}

TEST(AimGuide, CutShotDeflectsTheCueBallAlongTheTangent) {
  // Ball 4 lies 0.6 off the line of aim: the cast meets it on its left side.
  const Frame f = Table({{0, {-10, 0, 0}}, {4, {0, 0, 0.6f}}});
  const AimHit hit = CastAim(f, {-10, 0, 0}, {1, 0, 0});
  ASSERT_EQ(hit.kind, AimHit::kBall);
  ASSERT_EQ(hit.ball, 4);
  const GuideLayout g = LayoutGuide(hit, {-10, 0, 0}, {1, 0, 0}, kRight, {});
  const Vec3 objectDir = vec_unit(g.objectTo - g.objectFrom);
  const Vec3 cueDir = vec_unit(g.cueTo - g.cueFrom);
  // The object ball leaves along the line of centres, toward +z's opposite side of the hit.
  const Vec3 centres = vec_unit(Vec3(0, 0, 0.6f) - hit.point);
  EXPECT_LT(vec_abs(objectDir - Vec3(centres.x, 0, centres.z)), 1e-4f);
  EXPECT_GT(objectDir.z, 0) << "hit on its -z side, ball 4 leaves toward +z";
  EXPECT_NEAR(vec_mul(objectDir, cueDir), 0, 1e-4f) << "the cue ball leaves along the tangent";
  EXPECT_LT(cueDir.z, 0) << "and to the other side";
  // The aim is a unit vector along x, so the y part of the cross product is the sine of the cut
  // angle. It is 0 on a full hit, where the cue ball's line vanishes.
  const float sinCut = std::fabs(vec_cross(Vec3(1, 0, 0), centres).y);
  EXPECT_NEAR(vec_abs(g.cueTo - g.cueFrom), 2 * sinCut, 1e-4f);
  // The thinner the cut, the shorter the object line: k is 2 on a full hit and would fall to 2 -
  // sqrt(2), about 0.59, if the centres lay at a right angle to the aim.
  const float k = 2 - vec_abs(Vec3(1, 0, 0) - Vec3(centres.x, 0, centres.z));
  EXPECT_NEAR(vec_abs(g.objectTo - g.objectFrom), k * 0.9f, 1e-4f);
}

TEST(AimGuide, FarBallCountsAsForty) {
  const Frame f = Table({{0, {-10, 0, 0}}, {1, {3, 0, 0}}});
  const GuideLayout g = LayoutGuide(CastAim(f, {-10, 0, 0}, {1, 0, 0}), {-10, 0, 0}, {1, 0, 0}, kRight, {});
  EXPECT_NEAR(g.aimLength, 13 - kReach, 1e-4f);
  // The two lengths part here: aimLength keeps the measured travel, while aimLineLength jumps to
  // the far value. At a gap of 10, as in the full-hit test, aimLineLength is still the measured
  // travel.
  EXPECT_EQ(g.aimLineLength, kAimFar);
}

TEST(AimGuide, SideSpinThrowsTheObjectLine) {
  const Frame f = Table({{0, {-10, 0, 0}}, {1, {0, 0, 0}}});
  const AimHit hit = CastAim(f, {-10, 0, 0}, {1, 0, 0});
  GuideState s;
  s.pivPos = 1;
  const GuideLayout g = LayoutGuide(hit, {-10, 0, 0}, {1, 0, 0}, kRight, s);
  EXPECT_LT(g.objectTo.z, 0) << "spin to the right throws the line toward -R";
  // The expected direction comes from moving the ball's centre 1/32 against the right axis before
  // drawing the line from the hit point. The angle is so small that the full-hit length of 1.8
  // still holds within the tolerance.
  const Vec3 shifted = vec_unit(Vec3(0, 0, -1.0f / 32) - hit.point);
  EXPECT_NEAR(g.objectTo.z, shifted.z * 1.8f, 1e-4f);
}

TEST(AimGuide, CushionReboundOnlyWithTheWallLineBoost) {
  const Frame f = Table({{0, {0, 0, 0}}});
  struct Case { const char* what; Vec3 dir; bool wallLine, longline; bool lines; };
  const Case cases[] = {
      {"no boost", {1, 0, 0.2f}, false, false, false},
      {"short cushion", {1, 0, 0.2f}, true, false, true},
      {"long cushion", {0.3f, 0, 1}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 F = vec_unit(c.dir);
    const AimHit hit = CastAim(f, {0, 0, 0}, F);
    ASSERT_EQ(hit.kind, AimHit::kBoards);
    GuideState s;
    s.wallLine = c.wallLine;
    s.longline = c.longline;
    const GuideLayout g = LayoutGuide(hit, {0, 0, 0}, F, {F.z, 0, -F.x}, s);
    EXPECT_TRUE(g.visible);
    EXPECT_EQ(g.linesVisible, c.lines);
    EXPECT_FALSE(g.slow);
    if (!c.lines) continue;
    // The cue ball starts at the origin, so this is the incoming direction reversed.
    const Vec3 back = vec_unit(Vec3() - hit.point);
    const float L = c.longline ? 2.0f : 1.0f;
    Vec3 expected;
    // A hit beyond x = 17 can only be on the short cushion at 17.256. There x turns back, scaled
    // by 0.6, and z runs on; on the long cushion z turns back and x runs on, scaled by 1.4. The
    // factors before the vector come to 2.25 for the short case (L = 1) and 3 for the long one (L
    // = 2).
    if (std::fabs(hit.point.x) > 17)
      expected = g.ghost + Vec3(0.6f * back.x, 0, -back.z) * 1.5f * (1.5f * L);
    else
      expected = g.ghost - Vec3(1.4f * back.x, 0, -back.z) * (1.5f * L);
    EXPECT_LT(vec_abs(g.cueTo - expected), 1e-4f);
  }
}

TEST(AimGuide, MasseHidesTheGuide) {
  GuideState s;
  s.masse = true;
  EXPECT_FALSE(LayoutGuide({}, {}, {1, 0, 0}, kRight, s).visible);
}

TEST(AimGuide, WrongBallMarker) {
  WrongBallInput solids;
  solids.ballSelected = true;
  solids.PlayerBallId = {1, 2};
  solids.OpponentBallId = {9};
  solids.myballType = "Solid";
  solids.opponentBallType = "Stripe";
  // Only the list of own balls is emptied and the type stays "Solid", so ball 5 being wrong here
  // shows that the empty list makes the 8 the sole target.
  WrongBallInput cleared = solids;
  cleared.PlayerBallId.clear();
  WrongBallInput open;
  open.ballSelected = true;
  WrongBallInput nine;
  nine.isNineBallGame = true;
  nine.ballSelected = true;
  nine.lowest_ball = 3;
  WrongBallInput nineUnknown = nine;
  nineUnknown.ballSelected = false;
  // The optional keeps three answers apart: legal, wrong, and no verdict yet. An empty value does
  // not compare equal to false, so the last case cannot pass by returning false.
  struct Case { const char* what; const WrongBallInput* in; int ball; std::optional<bool> legal; };
  const Case cases[] = {
      {"own group", &solids, 2, true},
      {"other group", &solids, 12, false},
      {"the 8 while solids remain", &solids, 8, false},
      {"group cleared: the 8", &cleared, 8, true},
      {"group cleared: a solid", &cleared, 5, false},
      {"open table: no marker", &open, 8, true},
      {"nine-ball lowest", &nine, 3, true},
      {"nine-ball other", &nine, 9, false},
      {"nine-ball before the lowest is known", &nineUnknown, 9, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckWrongBall(c.ball, *c.in), c.legal);
  }
}

}  // namespace
}  // namespace pool
