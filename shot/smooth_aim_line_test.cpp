/*
 * Runs SmoothAimLine::Update over small hand-placed tables and checks what it leaves behind: where
 * the pieces lie, which of them show, and the rotator's speed step. The fixture owns the frame,
 * the views and the id lists and lends them to the guide by pointer, so a test changes its scene
 * by editing fixture fields and aiming again. Guide and rotator keep their state between aims,
 * which several tests use to tell a piece that is cleared from one that is left alone.
 */
#include "shot/smooth_aim_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "physics/constants.h"

namespace pool {
namespace {

// The guide on a hand-placed table: the cue ball and the balls given, the rest
// far away; views carry the eight-ball types.
struct Guide {
  Frame frame{16};
  std::vector<BallController> views = CreateBallViews(TableSetup::EightBall()).BallControllers;
  std::vector<int> playerIds, opponentIds;
  // Declared before rotator, because members are initialised in declaration order and rotator is
  // built from these two.
  SCC::CueControllerColliderEvent back, front;
  SCC::SmoothCueController rotator{back, front};
  SCC::SmoothAimLine guide;
  SCC::AimGuideInput in;

  Guide(std::initializer_list<std::pair<int, Vec3>> balls) {
    // Balls not listed are parked at x = 100, from z = 100 to z = 130, off the path of the aims
    // used here.
    for (int i = 0; i < 16; ++i)
      frame.Balls[static_cast<size_t>(i)] =
          Ball(i, Constant::BALL_M, Constant::BALL_I, Constant::BALL_D, Vec3(100, 0, 100 + 2.0f * i), {}, {}, {});
    for (const auto& [nr, r] : balls) {
      frame.Balls[static_cast<size_t>(nr)].r = r;
      frame.Balls[static_cast<size_t>(nr)].in_game = true;
    }
    // Views pair with balls by index, so there must be no more views than the frame's 16 balls.
    for (size_t i = 0; i < views.size(); ++i) views[i].position = frame.Balls[i].r;
    // These pointers lead into this same object: a copied Guide would go on reading the first
    // one's data.
    in.table = &frame;
    in.views = &views;
    in.origin = frame.Balls[0].r;
    in.PlayerBallId = &playerIds;
    in.OpponentBallId = &opponentIds;
  }
  void Aim(Vec3 dir) {
    in.forward = Normalized(dir);
    guide.Update(in, rotator);
  }
  bool linesShown() const { return guide.LineCollision.active && guide.LineReflection.active; }
};

// Distance between centres when the swept circle touches a ball. For a ball at x = 2 the ghost
// stops at 2 - kReach, and the line from x = -10 is 12 - kReach long.
constexpr float kReach = kAimCastRadius + Constant::BALL_D / 2;

TEST(SmoothAimLine, AFullHitShowsTheGhostAtTheContactAndTheObjectLineAlongTheAim) {
  Guide g({{0, {-10, 0, 0}}, {1, {2, 0, 0}}});
  g.Aim({1, 0, 0});
  EXPECT_TRUE(g.guide.aimObject.active);
  EXPECT_NEAR(g.guide.aimObject.position.x, 2 - kReach, 1e-4f);
  EXPECT_NEAR(g.guide.aimLine.localScale.y, 12 - kReach, 1e-4f);
  EXPECT_EQ(g.guide.aimLineLength, kAimFar) << "a ball 10 or more away counts as 40";
  EXPECT_TRUE(g.rotator.SlowState);
  EXPECT_EQ(g.rotator.speed, 6);
  ASSERT_TRUE(g.linesShown());
  EXPECT_NEAR(g.guide.LineCollision.to.x - g.guide.LineCollision.from.x, 1.8f, 1e-4f) << "k = 2: 1.8 long";
  EXPECT_NEAR(Length(g.guide.LineReflection.to - g.guide.LineReflection.from), 0, 1e-4f)
      << "no deflection straight through the centre";
  g.in.is_longline = true;
  g.Aim({1, 0, 0});
  EXPECT_NEAR(g.guide.LineCollision.to.x - g.guide.LineCollision.from.x, 3.6f, 1e-4f) << "the long-line boost doubles it";
}

TEST(SmoothAimLine, TheWrongBallMarkerShowsOnAnIllegalTarget) {
  struct Case {
    const char* what;
    bool nine;
    bool ballSelected;
    std::vector<int> mine, theirs;
    std::string myType;
    int aimAt;
    int lowest;
    bool marker, lines;
  };
  // In the eight-ball rows two empty id lists mean an open table, while an empty list for the
  // player alone means the group is cleared. The nine-ball rows leave both lists empty, so lowest
  // decides them.
  const Case cases[] = {
      {"open table: never", false, true, {}, {}, "", 9, 1, false, true},
      {"solids player on a stripe", false, true, {1, 2, 3}, {9, 10}, "Solid", 9, 1, true, false},
      {"solids player on a solid", false, true, {1, 2, 3}, {9, 10}, "Solid", 1, 1, false, true},
      {"group cleared: only the 8", false, true, {}, {9, 10}, "Solid", 1, 1, true, false},
      {"group cleared, on the 8", false, true, {}, {9, 10}, "Solid", 8, 1, false, true},
      {"nine-ball, not the lowest", true, true, {}, {}, "", 5, 2, true, false},
      {"nine-ball, the lowest", true, true, {}, {}, "", 2, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Guide g({{0, {-10, 0, 0}}, {c.aimAt, {2, 0, 0}}});
    // Assigning new views keeps the vector that in.views points to but loses the copied positions,
    // so they are set again below.
    if (c.nine) g.views = CreateBallViews(TableSetup::NineBall()).BallControllers;
    g.views.resize(16);
    for (size_t i = 0; i < g.views.size(); ++i) g.views[i].position = g.frame.Balls[i].r;
    if (c.nine)
      for (size_t i = 0; i < g.views.size(); ++i) g.views[i].pballId = static_cast<int>(i);
    g.in.isNineBallGame = c.nine;
    g.in.ballSelected = c.ballSelected;
    g.in.lowest_ball = c.lowest;
    g.playerIds = c.mine;
    g.opponentIds = c.theirs;
    g.in.myballType = c.myType;
    g.in.opponentBallType = c.myType == "Solid" ? "Stripe" : "Solid";
    g.Aim({1, 0, 0});
    EXPECT_EQ(g.guide.wrongShot.active, c.marker);
    EXPECT_EQ(g.linesShown(), c.lines);
    if (c.marker) EXPECT_EQ(g.guide.wrongShot.position, g.views[static_cast<size_t>(c.aimAt)].position);
  }
}

// With ballSelected still false the check must neither raise nor clear the marker. Ball 5 would be
// illegal, as lowest_ball defaults to 1, so both starting values are needed to show that the
// marker is left alone.
TEST(SmoothAimLine, NineBallBeforeTheRowIsShownKeepsTheMarkerAsItWas) {
  Guide g({{0, {-10, 0, 0}}, {5, {2, 0, 0}}});
  g.in.isNineBallGame = true;
  g.guide.wrongShot.active = true;
  g.Aim({1, 0, 0});
  EXPECT_TRUE(g.guide.wrongShot.active);
  g.guide.wrongShot.active = false;
  g.Aim({1, 0, 0});
  EXPECT_FALSE(g.guide.wrongShot.active);
}

TEST(SmoothAimLine, ACushionHidesTheLinesUnlessTheWallLineBoostDrawsTheRebound) {
  Guide g({{0, {-6, 0, -2}}});
  g.Aim({0, 0, -1});
  EXPECT_FALSE(g.rotator.SlowState);
  EXPECT_EQ(g.rotator.speed, 11);
  EXPECT_TRUE(g.guide.aimObject.active) << "the ghost stays at the cushion";
  EXPECT_FALSE(g.guide.LineReflection.active);
  g.in.show_wallline = true;
  // A diagonal aim toward -z: the rebound must turn the z part round, so the drawn line runs
  // toward +z.
  g.Aim(Vec3(1, 0, -1));
  ASSERT_TRUE(g.guide.LineReflection.active);
  EXPECT_GT(g.guide.LineReflection.to.z, g.guide.LineReflection.from.z) << "back off the long cushion";
}

TEST(SmoothAimLine, NothingHitKeepsThePiecesBeforeTheBreakAndHidesThemAfter) {
  Guide g({{0, {0, 0, 0}}});
  g.in.is_firstshoot = true;
  g.Aim({0, 0, 1});  // through the side pocket's mouth
  // A fresh guide starts with its pieces inactive, so these expectations need Update to switch
  // them on, not just to leave them.
  EXPECT_TRUE(g.guide.aimObject.active);
  EXPECT_TRUE(g.guide.LineCollision.active) << "shown where they last were";
  g.in.is_firstshoot = false;
  g.Aim({0, 0, 1});
  EXPECT_FALSE(g.guide.aimObject.active);
  EXPECT_FALSE(g.guide.LineCollision.active);
  EXPECT_FALSE(g.rotator.SlowState);
}

TEST(SmoothAimLine, PlaybackAndTheMasseBoostHideTheGuide) {
  Guide g({{0, {-10, 0, 0}}, {9, {2, 0, 0}}});
  g.playerIds = {1};
  g.opponentIds = {9};
  g.in.ballSelected = true;
  g.in.myballType = "Solid";
  // The marker has to be showing first; otherwise the later checks could not tell masse, which
  // keeps it, from playback, which clears it.
  g.Aim({1, 0, 0});
  ASSERT_TRUE(g.guide.wrongShot.active);
  g.in.masse = true;
  g.Aim({1, 0, 0});
  EXPECT_FALSE(g.guide.aimObject.active);
  EXPECT_FALSE(g.guide.aimLine.active);
  EXPECT_TRUE(g.guide.wrongShot.active) << "the masse step leaves the marker";
  g.in.masse = false;
  g.in.playing = true;
  g.Aim({1, 0, 0});
  EXPECT_FALSE(g.guide.wrongShot.active);
  EXPECT_FALSE(g.guide.aimObject.active);
  // Playback has already hidden the ghost, so with masse and playing both off this checks that
  // canDraw alone stops it from coming back.
  g.guide.canDraw = false;
  g.in.playing = false;
  g.Aim({1, 0, 0});
  EXPECT_FALSE(g.guide.aimObject.active) << "the match is over: nothing is drawn";
}

}  // namespace
}  // namespace pool
