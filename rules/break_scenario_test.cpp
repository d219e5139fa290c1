// Scenario: an 8-ball table racked and broken with the real simulation; the
// rules' verdict must agree with what the shot's event log recorded. The rows
// were chosen to give a pot, a legal break without a pot, a weak break, a miss
// and a scratch; the check reads the log, so it holds whatever a change in the
// simulation makes of them.

#include <gtest/gtest.h>

#include "physics/step.h"
#include "physics/vec3.h"
#include "rules/player.h"
#include "rules/rules_test_support.h"

namespace pool {
namespace {

using testing_support::MatchInfo;
using testing_support::RecordingView;

struct BreakCase { const char* what; uint64_t seed; float speed; float aimZ; };

// What the break rules say the log means, written out from the log alone.
struct Expected {
  PLAYER_STATE state;
  PLAYER_FOUL foul;
  bool rebreak;
  bool breakerContinues;
};

Expected FromLog(const BallEvents& ev) {
  if (ev.BM_get_black_out() > 0) return {PLAYER_STATE::FIRST_SHOT, PLAYER_FOUL::FOUL_NONE, true, true};
  if (ev.BM_get_balls_hit() == 0) return {PLAYER_STATE::FIRST_SHOT, PLAYER_FOUL::FOUL_ON_FIRST, false, false};
  const bool white = ev.BM_get_white_out() > 0;
  const int potted = ev.BM_get_balls_out_total();
  if (!white && (potted > 0 || ev.BM_get_object_balls_walls_unique() > 3))
    return {PLAYER_STATE::RACK_HIT, PLAYER_FOUL::FOUL_NONE, false, potted > 0};
  return {PLAYER_STATE::RACK_HIT, PLAYER_FOUL::FOUL_IN_GAME, false, false};
}

TEST(BreakScenario, EightBallBreakWithRealPhysicsGivesTheVerdictOfItsEventLog) {
  const BreakCase cases[] = {
      {"full power into the apex", 1, 100.0f, 0.0f},
      {"full power, a touch off centre", 7, 100.0f, 0.05f},
      {"medium power", 3, 49.0f, 0.0f},
      {"soft break", 5, 9.0f, 0.0f},
      {"a break that misses the rack", 9, 60.0f, 0.45f},
      {"full power that sends the cue ball down", 7, 100.0f, 0.01f},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsContext table(TableSetup::EightBall(), c.seed);
    Frame start(table, true);
    table.events.ClearAllEvents();
    // The cue ball lies on the head spot at z = 0 and the apex ball on the foot
    // spot: aim along x, tilted by aimZ.
    start.Balls[0].v = Maths::vec_unit(Vec3(1.0f, 0.0f, c.aimZ)) * c.speed;
    start.is_playing = true;
    const Frame last = SimulateToRest(table, start);
    ASSERT_FALSE(last.is_playing);

    // The log and the table agree on what went down.
    for (int n = 0; n < 16; ++n)
      EXPECT_EQ(table.events.BM_get_ball_out(n) >= 0, !last.Balls[static_cast<size_t>(n)].in_game) << "ball " << n;

    GlobalInfo info = MatchInfo();
    RecordingView view;
    Player player;
    player.Init(true, false, info, view);
    Frame verdictFrame = last;
    player.ProcessPlayerTurn(verdictFrame, {table, info, view});

    const Expected e = FromLog(table.events);
    EXPECT_EQ(player.player_state, e.state);
    EXPECT_EQ(player.foul, e.foul);
    EXPECT_EQ(player.rebreak, e.rebreak);
    EXPECT_EQ(player.player_type, e.breakerContinues ? PLAYER_TYPE::STANDALONE : PLAYER_TYPE::AI);
    EXPECT_EQ(player.win, 0) << "a break never ends the match";
    EXPECT_EQ(player.ball_type, BALL_ANY) << "groups come from the open table, not the break";
    if (!e.rebreak) {
      EXPECT_TRUE(verdictFrame.Balls[0].in_game) << "the cue ball is back in play";
    }
    EXPECT_TRUE(view.ballsOut.empty()) << "the break reports no pocketed ball";
  }
}

}  // namespace
}  // namespace pool
