#include "rules/ai_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "physics/constants.h"
#include "physics/table_geometry.h"
#include "rules/data/bet.h"

namespace pool {
namespace {

using namespace Maths;

/// A table of `count` balls with only the listed ones in play (the cue ball always).
Frame Table(std::initializer_list<std::pair<int, Vec3>> balls, int count = 16) {
  Frame f(count);
  for (int i = 0; i < count; ++i) {
    Ball& b = f.Balls[static_cast<size_t>(i)];
    b = Ball(i, Constant::BALL_M, Constant::BALL_I, Constant::BALL_D, Vec3(100, 0, 100 + 2.0f * i), {}, {}, {});
  }
  for (const auto& [nr, r] : balls) {
    f.Balls[static_cast<size_t>(nr)].r = r;
    f.Balls[static_cast<size_t>(nr)].in_game = true;
  }
  return f;
}

const Vec3& Aim(int h) { return Holes::GetHole(0, h)->aim; }

/// The error-free direction from the cue ball at ball nr into pocket h.
Vec3 PerfectDir(const Frame& f, int nr, int h) {
  const Ball& b = f.Balls[static_cast<size_t>(nr)];
  const Vec3 g = b.r + vec_unit(b.r - Aim(h)) * Constant::BALL_D;
  return vec_unit(g - f.Balls[0].r);
}

TEST(AIPlayer, GeometryTests) {
  const Frame f = Table({{0, {-10, 0, 0}}, {1, {0, 0, 0}}, {2, {5, 0, 0.6f}}});
  struct Case { const char* what; int ball; Vec3 to; bool blocked; };
  const Case cases[] = {
      {"ball 1 lies on the cue ball's line", 0, {10, 0, 0}, true},
      {"the path ends before ball 1", 0, {-2, 0, 0}, false},
      {"ball 2 grazes ball 1's path within a diameter", 1, {10, 0, 0}, true},
      {"away from every ball", 1, {0, 0, 8}, false},
      {"a ball behind the start does not block", 1, {-5, 0, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AIPlayer::ball_in_way(c.ball, c.to, f), c.blocked);
  }
  EXPECT_TRUE(AIPlayer::ball_in_pos({0.5f, 0, 0.5f}, f));
  EXPECT_FALSE(AIPlayer::ball_in_pos({-10, 0, 0}, f)) << "the cue ball is not an object ball";

  // Close to a corner's aiming point and beyond it toward the rail; or in front of it.
  Ball b = f.Balls[1];
  b.r = Aim(2) + Vec3(0.3f, 0, 0.3f);
  EXPECT_TRUE(AIPlayer::ball_close_to_hole(2, b));
  b.r = Aim(2) - Vec3(0.3f, 0, 0.3f);
  EXPECT_FALSE(AIPlayer::ball_close_to_hole(2, b));
}

TEST(AIPlayer, CandidatesFollowTheGroup) {
  Frame f = Table({{0, {-10, 0, 0}}, {3, {0, 0, 0}}, {8, {2, 0, 2}}, {12, {-2, 0, 2}}});
  struct Case { BALL_TYPE group; int ball; bool candidate; };
  const Case cases[] = {
      {BALL_ANY, 3, true}, {BALL_ANY, 8, false}, {BALL_ANY, 12, true},
      {BALL_FULL, 3, true}, {BALL_FULL, 8, false}, {BALL_FULL, 12, false},
      {BALL_HALF, 12, true}, {BALL_HALF, 8, false}, {BALL_HALF, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ball);
    EXPECT_EQ(AIPlayer::IsCandidate(f, {c.group}, c.ball), c.candidate);
  }
  f.Balls[3].in_game = false;
  EXPECT_TRUE(AIPlayer::IsCandidate(f, {BALL_FULL}, 8)) << "solids cleared: the 8";
  EXPECT_FALSE(AIPlayer::IsCandidate(f, {BALL_HALF}, 8)) << "a stripe is left";
}

TEST(AIPlayer, OpenTableNeverAimsAtTheEightAndAClearedGroupOnlyAtIt) {
  // The 8 sits in front of a corner; ball 3 is a harder cut.
  const Frame f = Table({{0, {0, 0, 0}}, {8, {12, 0, 5.5f}}, {3, {-6, 0, 5}}, {11, {-5, 0, -6}}});
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    AIPlayer ai(seed);
    ai.settings.ai_level = AI_LEVEL::HIGH_LEVEL;
    const AIPlayer::StrikeBall open = ai.ai_get_stroke_dir_8ball(f, {BALL_ANY});
    const float at3 = vec_angle(open.rhit, PerfectDir(f, 3, open.hole));
    const float at11 = vec_angle(open.rhit, PerfectDir(f, 11, open.hole));
    EXPECT_LT(std::min(at3, at11), 0.1f) << "aimed at 3 or 11, seed " << seed;
    EXPECT_GT(vec_angle(open.rhit, PerfectDir(f, 8, open.hole)), 0.1f) << "never at the 8";
  }
  Frame cleared = f;
  cleared.Balls[3].in_game = false;
  AIPlayer ai(3);
  ai.settings.ai_level = AI_LEVEL::HIGH_LEVEL;
  const AIPlayer::StrikeBall s = ai.ai_get_stroke_dir_8ball(cleared, {BALL_FULL});
  EXPECT_LT(vec_angle(s.rhit, PerfectDir(cleared, 8, s.hole)), 0.05f) << "only the 8 remains for solids";
  EXPECT_EQ(s.hole, 2) << "the 8 lies in front of pocket 2";
}

TEST(AIPlayer, AimErrorScalesWithLevelAndDistance) {
  EXPECT_FLOAT_EQ(AimErrorFactor(AI_LEVEL::LOW_LEVEL), 1.5f);
  EXPECT_FLOAT_EQ(AimErrorFactor(AI_LEVEL::MEDIUM_LEVEL), 1.0f);
  EXPECT_FLOAT_EQ(AimErrorFactor(AI_LEVEL::HIGH_LEVEL), 0.5f);

  // A straight shot along z into side pocket 0; the same seed draws the same
  // error direction, so only its size differs.
  auto error = [](AI_LEVEL level, float ballZ, uint64_t seed) {
    const Frame f = Table({{0, {0, 0, ballZ - 6}}, {5, {0, 0, ballZ}}});
    AIPlayer ai(seed);
    ai.settings.ai_level = level;
    const AIPlayer::StrikeBall s = ai.ai_get_stroke_dir_8ball(f, {BALL_ANY});
    EXPECT_EQ(s.hole, 0);
    return vec_angle(s.rhit, PerfectDir(f, 5, 0));
  };
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    const float low = error(AI_LEVEL::LOW_LEVEL, -4, seed);
    const float medium = error(AI_LEVEL::MEDIUM_LEVEL, -4, seed);
    const float high = error(AI_LEVEL::HIGH_LEVEL, -4, seed);
    if (low < 1e-4f) continue;  // an error drawn along the line of aim does not turn it
    EXPECT_NEAR(high / low, 1.0f / 3, 0.03f);
    EXPECT_NEAR(medium / low, 2.0f / 3, 0.03f);
    // The error added to the pocket line is a tenth of the ball's distance to the
    // pocket, so the line turns by the same angle however far the ball lies.
    EXPECT_NEAR(error(AI_LEVEL::LOW_LEVEL, -6, seed), low, 1e-4f);
  }
}

TEST(AIPlayer, LongLineOnlyForLongShotsOnLowTiersAboutOneInTen) {
  // Ball 5 is 12.3 from side pocket 0's aiming point; ball 6 is 4 from it.
  const Frame longShot = Table({{0, {0, 0, -7.9f}}, {5, {0, 0, -4}}});
  const Frame shortShot = Table({{0, {0, 0, 0}}, {6, {0, 0, 4.29f}}});
  struct Case { const char* what; const Frame* frame; int tier; int minUses, maxUses; };
  const Case cases[] = {
      {"long shot, tier 6", &longShot, 6, 60, 160},
      {"long shot, tier 7", &longShot, 7, 0, 0},
      {"short shot, tier 1", &shortShot, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int uses = 0;
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
      AIPlayer ai(seed);
      AIShotInput in;
      in.bet_index = c.tier;
      uses += ai.ai_get_stroke_dir_8ball(*c.frame, in).longline;
    }
    EXPECT_GE(uses, c.minUses);
    EXPECT_LE(uses, c.maxUses);
  }
}

TEST(AIPlayer, BallInTheJawsIsPlayedFromTheCentreSide) {
  // Ball 4 sits past pocket 3's aiming point toward the rail.
  const Vec3 r = Aim(3) + Vec3(0.3f, 0, -0.3f);
  const Frame f = Table({{0, {5, 0, 0}}, {4, r}});
  AIPlayer ai(1);
  ai.settings.ai_level = AI_LEVEL::HIGH_LEVEL;
  const AIPlayer::StrikeBall s = ai.ai_get_stroke_dir_8ball(f, {BALL_ANY});
  const Vec3 ghostFromCentre = r + vec_unit(-r) * Constant::BALL_D;
  EXPECT_LT(vec_angle(s.rhit, vec_unit(ghostFromCentre - f.Balls[0].r)), 0.05f);
}

TEST(AIPlayer, EveryPathBlockedGivesNoDirectionAndARandomPocket) {
  // The cue ball is boxed in by balls of the other group.
  const Frame f = Table({{0, {0, 0, 0}}, {9, {1.1f, 0, 0}}, {10, {-1.1f, 0, 0}}, {11, {0, 0, 1.1f}},
                         {12, {0, 0, -1.1f}}, {13, {0.8f, 0, 0.8f}}, {14, {-0.8f, 0, 0.8f}},
                         {15, {0.8f, 0, -0.8f}}, {2, {10, 0, 5}}});
  bool seen[6] = {};
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    AIPlayer ai(seed);
    const AIPlayer::StrikeBall s = ai.ai_get_stroke_dir_8ball(f, {BALL_FULL});
    ASSERT_EQ(s.rhit, Vec3());
    ASSERT_GE(s.hole, 0);
    ASSERT_LE(s.hole, 5);
    EXPECT_FALSE(s.longline);
    seen[s.hole] = true;
  }
  for (bool pocket : seen) EXPECT_TRUE(pocket);
}

TEST(AIPlayer, NineBallAimsOnlyAtTheLowestBallAndNeverPlaces) {
  const Frame f = Table({{0, {-10, 0, 0}}, {3, {8, 0, 4}}, {5, {15.5f, 0, 7}}, {9, {0, 0, 0}}}, 10);
  AIPlayer ai(1);
  ai.settings.ai_level = AI_LEVEL::HIGH_LEVEL;
  AIShotInput in;
  in.group = BALL_NINE;
  in.isNineBallGame = true;
  in.lowest_ball = 3;
  const AIPlayer::StrikeBall s = ai.ai_get_stroke_dir_8ball(f, in);
  EXPECT_LT(vec_angle(s.rhit, PerfectDir(f, 3, s.hole)), 0.05f);
  const AIPlayer::StrikeBall place = ai.ai_get_white_move_pos(f, in);
  EXPECT_EQ(place.w_pos, Vec3());
  EXPECT_EQ(place.hole, -1);
}

TEST(AIPlayer, BallInHandGoesTwoDiametersBehindTheNearestPottableBall) {
  // Ball 2 lies 3 from corner 2; ball 6 is farther from every pocket.
  const Frame f = Table({{0, {-12, 0, -4}}, {2, Aim(2) - Vec3(2.12f, 0, 2.12f)}, {6, {-4, 0, 2}}});
  AIPlayer ai(1);
  const AIPlayer::StrikeBall s = ai.ai_get_white_move_pos(f, {BALL_ANY});
  ASSERT_EQ(s.hole, 2);
  const Ball& b = f.Balls[2];
  const Vec3 expected = b.r + vec_unit(b.r - Aim(2)) * (2 * Constant::BALL_D);
  EXPECT_LT(vec_abs(s.w_pos - expected), 1e-5f);
  EXPECT_LT(vec_angle(s.rhit, vec_unit(Aim(2) - b.r)), 1e-3f) << "a straight shot from the placement";
  EXPECT_FALSE(s.longline);
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(AIPlayer, PocketCallTakenOnlyWhilePromptedOnACallingTier) {
  std::vector<Bet> bets;
  LoadPlayGameBets(bets);
  struct Case { int tier; bool prompt; bool taken; };
  const Case cases[] = {{1, true, false}, {2, true, true}, {3, true, true}, {3, false, false}, {5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tier);
    EXPECT_EQ(TakesComputerPocketCall(bets[static_cast<size_t>(c.tier - 1)], c.prompt), c.taken);
  }
}

}  // namespace
}  // namespace pool
