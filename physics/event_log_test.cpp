/*
 * Exercises the shot log through the instance owned by a PhysicsContext, with a racked frame
 * supplying the ball states. Tests write events by hand in a chosen order and then compare the
 * counters and list queries with answers worked out from that order. The upload tests replace the
 * match side with a fake that stores each call, so marking and tournament reporting can be checked
 * separately. The fixture is built anew for each test, but several tests reuse the log within
 * themselves and clear it where old events would interfere.
 */
#include "physics/event_log.h"

#include <gtest/gtest.h>

#include "physics/physics_context.h"

namespace pool {
namespace {

class EventLogTest : public ::testing::Test {
 protected:
  // Gives each ball a velocity and spin made from its index, so a record that took its state from
  // the wrong ball shows up.
  EventLogTest() : ctx(TableSetup::EightBall(), 1), frame(ctx, true) {
    for (int i = 0; i < 16; ++i) {
      frame.Balls[i].v = {float(i), 0, 1};
      frame.Balls[i].w = {0, float(i), 0};
    }
  }
  // Defaults to eight-ball counting, which is what most tests here want.
  void Out(int ball, int pocket, bool nine = false, bool one = false) {
    ctx.events.CountBallOut(ball, pocket, frame, nine, one);
  }
  // Must stay declared before frame, which is constructed from it.
  PhysicsContext ctx;
  Frame frame;
};

TEST(EventKinds, Codes) {
  EXPECT_EQ(BALL_OUT, 0);
  EXPECT_EQ(BALL_WALL, 1);
  EXPECT_EQ(BALL_BALL, 2);
  EXPECT_EQ(BallEvents::timestep_nr, 0);
}

// Without events, searches for a ball or pocket give -1, the smallest number gives 100, and counts
// give 0.
TEST_F(EventLogTest, EmptyLogAnswers) {
  const BallEvents& e = ctx.events;
  EXPECT_EQ(e.BM_get_balls_out_half(), 0);
  EXPECT_EQ(e.BM_get_balls_out_full(), 0);
  EXPECT_EQ(e.BM_get_balls_out_total(), 0);
  EXPECT_EQ(e.BM_get_balls_out_all(), 0);
  EXPECT_EQ(e.BM_get_white_out(), 0);
  EXPECT_EQ(e.BM_get_black_out(), 0);
  EXPECT_EQ(e.BM_get_ninthball_out(), 0);
  EXPECT_EQ(e.BM_get_nineball_out(), 0);
  EXPECT_EQ(e.BM_get_balls_walls(), 0);
  EXPECT_EQ(e.BM_get_oneball_out(), 0);
  EXPECT_EQ(e.BM_get_1st_ball_hit(), -1);
  EXPECT_EQ(e.BM_get_balls_hit(), 0);
  EXPECT_EQ(e.BM_get_ball_out(3), -1);
  EXPECT_EQ(e.BM_get_nth_ball_out(1), -1);
  EXPECT_EQ(e.GetOutPocket(1), -1);
  EXPECT_EQ(e.BM_get_min_ball_out(), 100);
  EXPECT_EQ(e.BM_get_object_balls_walls_unique(), 0);
  EXPECT_FALSE(e.CheckOutOwnPocket(false, 0, false));
  EXPECT_FALSE(e.Get2BallSamePocket(true));
  EXPECT_TRUE(e.GetEventList().empty());
}

TEST_F(EventLogTest, RecordsCarryTheBallStates) {
  BallEvents& e = ctx.events;
  e.record_move_log_event(BALL_BALL, 5, 0, frame, 1.5f);
  e.record_move_log_event(BALL_WALL, 12, 7, frame, 2);
  Out(4, 2);
  // The list is a copy, so the checks below are unaffected by later writes.
  auto list = e.GetEventList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]._event, BALL_BALL);
  EXPECT_EQ(list[0].pos, frame.Balls[5].r);
  EXPECT_EQ(list[0].v, frame.Balls[5].v);
  EXPECT_EQ(list[0].w2, frame.Balls[0].w);
  EXPECT_EQ(list[0].timeoffs, 1.5f);
  EXPECT_EQ(list[1].ballnr, 12) << "the cushion element";
  EXPECT_EQ(list[1].pos2, frame.Balls[7].r);
  EXPECT_EQ(list[1].v2, frame.Balls[7].v);
  // The record names a cushion element first, so no ball fills the first position.
  EXPECT_EQ(list[1].pos, Vec3());
  EXPECT_EQ(list[2]._event, BALL_OUT);
  EXPECT_EQ(list[2].pos, frame.Balls[4].r);
  // Ball 4 does have a velocity in the frame; a pocketing record keeps only the position.
  EXPECT_EQ(list[2].v, Vec3());
  EXPECT_EQ(list[2].timeoffs, 0);
  EXPECT_EQ(list[2].timestep_nr, 0);
}

TEST_F(EventLogTest, FullLogQueries) {
  BallEvents& e = ctx.events;
  // Opens with the cue ball on a cushion, which the first-hit query must skip and the object-ball
  // cushion count must leave out.
  e.record_move_log_event(BALL_WALL, 3, 0, frame, 0);
  e.record_move_log_event(BALL_BALL, 6, 0, frame, 0);
  // A contact between two object balls, which must not count as a hit by the cue ball.
  e.record_move_log_event(BALL_BALL, 9, 6, frame, 0);
  e.record_move_log_event(BALL_BALL, 6, 0, frame, 0);
  e.record_move_log_event(BALL_WALL, 3, 9, frame, 0);
  e.record_move_log_event(BALL_WALL, 4, 9, frame, 0);
  e.record_move_log_event(BALL_WALL, 5, 6, frame, 0);
  // The counter is raised twice while four BALL_WALL records are logged, so the check for 2 below
  // proves that it does not come from the list.
  e.AddCollideWall();
  e.AddCollideWall();
  // The pocketing order is 9, 0, 10, 3, 8, and the n-th ball and pocket checks depend on it.
  Out(9, 2);
  Out(0, 3);
  Out(10, 2);
  Out(3, 4);
  Out(8, 5);
  EXPECT_EQ(e.BM_get_1st_ball_hit(), 6);
  EXPECT_EQ(e.BM_get_balls_hit(), 2) << "repeated contacts with the same ball count";
  EXPECT_EQ(e.BM_get_ball_out(10), 2);
  EXPECT_EQ(e.BM_get_ball_out(0), 3);
  EXPECT_EQ(e.BM_get_ball_out(7), -1);
  EXPECT_EQ(e.BM_get_nth_ball_out(2), 0);
  EXPECT_EQ(e.BM_get_nth_ball_out(5), 8);
  EXPECT_EQ(e.BM_get_nth_ball_out(6), -1);
  EXPECT_EQ(e.BM_get_nth_ball_out(0), -1);
  // The fourth pocketed ball is the 3, which went into pocket 4.
  EXPECT_EQ(e.GetOutPocket(4), 4);
  EXPECT_EQ(e.GetOutPocket(-2), -1);
  EXPECT_EQ(e.BM_get_min_ball_out(), 0);
  EXPECT_EQ(e.BM_get_object_balls_walls_unique(), 2) << "9 and 6; the cue ball is left out";
  // The 9 and 10 make two, the 3 makes one, and the cue ball and the 8 raise the overall count to
  // five.
  EXPECT_EQ(e.BM_get_balls_out_half(), 2);
  EXPECT_EQ(e.BM_get_balls_out_full(), 1);
  EXPECT_EQ(e.BM_get_balls_out_total(), 3);
  EXPECT_EQ(e.BM_get_balls_out_all(), 5);
  EXPECT_EQ(e.BM_get_white_out(), 1);
  EXPECT_EQ(e.BM_get_black_out(), 1);
  EXPECT_EQ(e.BM_get_balls_walls(), 2);
  // Own pocket: stripes in 2, the cue ball counts like a solid in 3, the 8 for neither.
  struct Case { bool half; int pocket; bool nine; bool want; };
  const Case cases[] = {
      {true, 2, false, true},  {false, 2, false, false}, {false, 3, false, true}, {true, 3, false, false},
      {true, 5, false, false}, {false, 5, false, false}, {false, 4, false, true}, {true, 5, true, true},
      {false, 1, true, false},
  };
  // Pocket 5 holds just the 8, so it fails for both groups but passes in nine-ball, where any ball
  // will do; pocket 1 is empty and fails even there.
  for (const Case& c : cases)
    EXPECT_EQ(e.CheckOutOwnPocket(c.half, c.pocket, c.nine), c.want) << c.half << " " << c.pocket << " " << c.nine;
  EXPECT_TRUE(e.Get2BallSamePocket(true)) << "9 and 10 in pocket 2";
  EXPECT_FALSE(e.Get2BallSamePocket(false));
  // Joins the cue ball already in pocket 3, giving the lower group its first pair.
  Out(1, 3);
  EXPECT_TRUE(e.Get2BallSamePocket(false)) << "the cue ball and the 1 in pocket 3";

  e.ClearAllEvents();
  EXPECT_EQ(e.BM_get_balls_out_all(), 0);
  EXPECT_EQ(e.BM_get_balls_walls(), 0);
  EXPECT_EQ(e.BM_get_1st_ball_hit(), -1);
  EXPECT_EQ(e.BM_get_min_ball_out(), 100);
}

TEST_F(EventLogTest, FirstHitWithTheCueBallAsFirstNumber) {
  // The cue ball comes first here, unlike in the full log, so the answer must come from the second
  // number.
  ctx.events.record_move_log_event(BALL_BALL, 0, 4, frame, 0);
  EXPECT_EQ(ctx.events.BM_get_1st_ball_hit(), 4);
}

TEST_F(EventLogTest, CountersByGame) {
  // The numbers after ball are the expected counters, in the order in which the fields are
  // declared.
  struct Case { const char* what; bool nine, one; int ball; int white, black, ninth, nineball, oneball, full, half; };
  const Case cases[] = {
      {"nine-ball cue ball", true, false, 0, 1, 0, 0, 0, 0, 0, 0},
      {"nine-ball 9", true, false, 9, 0, 0, 1, 0, 0, 0, 0},
      {"nine-ball 4", true, false, 4, 0, 0, 0, 1, 0, 0, 0},
      {"one-ball cue ball", false, true, 0, 1, 0, 0, 0, 0, 0, 0},
      {"one-ball 1", false, true, 1, 0, 0, 0, 0, 1, 0, 0},
      {"one-ball 8 is still an object ball", false, true, 8, 0, 0, 0, 0, 1, 0, 0},
      {"eight-ball 8", false, false, 8, 0, 1, 0, 0, 0, 0, 0},
      {"eight-ball 7", false, false, 7, 0, 0, 0, 0, 0, 1, 0},
      {"eight-ball 9", false, false, 9, 0, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // One log serves all the cases, so without this the counts of earlier cases would add up.
    ctx.events.ClearAllEvents();
    Out(c.ball, 1, c.nine, c.one);
    const BallEvents& e = ctx.events;
    EXPECT_EQ(e.BM_get_white_out(), c.white) << c.what;
    EXPECT_EQ(e.BM_get_black_out(), c.black) << c.what;
    EXPECT_EQ(e.BM_get_ninthball_out(), c.ninth) << c.what;
    EXPECT_EQ(e.BM_get_nineball_out(), c.nineball) << c.what;
    EXPECT_EQ(e.BM_get_oneball_out(), c.oneball) << c.what;
    EXPECT_EQ(e.BM_get_balls_out_full(), c.full) << c.what;
    EXPECT_EQ(e.BM_get_balls_out_half(), c.half) << c.what;
  }
}

// A new log starts with gap 0, so the first ball goes at once and sets the gap to 7; the refused
// second call lowers it to 6, and clearing must not change that.
TEST_F(EventLogTest, RailTurnsAndTheGapSurvivesAClear) {
  BallEvents& e = ctx.events;
  EXPECT_TRUE(e.TakeRailTurn());
  EXPECT_EQ(e.pocket_ball_gap(), 7);
  EXPECT_FALSE(e.TakeRailTurn());
  EXPECT_EQ(e.pocket_ball_gap(), 6);
  e.ClearAllEvents();
  EXPECT_EQ(e.pocket_ball_gap(), 6);
}

// Stands in for the match side. The lists keep calls in order, and each sent entry holds slot,
// count and ball number.
struct FakeMatch : BallStatusTarget {
  std::vector<int> marked;
  std::vector<std::array<int, 3>> sent;
  bool tournament = false, isMatch = false, isPlayer = true;
  // Both running counts start at -1, so the first ball reported for a side carries count 0.
  int myPos = 2, oppPos = 3, mine = -1, theirs = -1;
  void SetBallOut(int n) override { marked.push_back(n); }
  bool IsTournament() const override { return tournament; }
  bool IsMatch() const override { return isMatch; }
  int pos() const override { return myPos; }
  int opponentPos() const override { return oppPos; }
  bool IsPlayer() const override { return isPlayer; }
  int& ballNum() override { return mine; }
  int& opponentBallNum() override { return theirs; }
  void SetTournamentBall(int p, int i, int num) override { sent.push_back({p, i, num}); }
};

TEST_F(EventLogTest, UploadMarksBallsButTheKeyBall) {
  Out(0, 1);
  Out(3, 1);
  Out(8, 2);
  Out(11, 0);
  FakeMatch m;
  ctx.events.UpLoadBallStatus(m, false, false);
  // The cue ball is never marked, and the 8 is left out as the key ball of eight-ball.
  EXPECT_EQ(m.marked, (std::vector<int>{3, 11}));
  EXPECT_TRUE(m.sent.empty());

  FakeMatch nine;
  // The same log is read again as nine-ball. The key ball follows the flags passed here and not
  // those used when logging, so the 8 is now marked.
  ctx.events.UpLoadBallStatus(nine, true, false);
  EXPECT_EQ(nine.marked, (std::vector<int>{3, 8, 11}));
  FakeMatch one;
  // Needed because the 3, 8 and 11 logged above would otherwise be marked again.
  ctx.events.ClearAllEvents();
  Out(1, 4, false, true);
  ctx.events.UpLoadBallStatus(one, false, true);
  EXPECT_EQ(one.marked, (std::vector<int>{1}));
}

TEST_F(EventLogTest, UploadCountsTournamentBalls) {
  Out(3, 1);
  Out(8, 2);
  FakeMatch me;
  me.tournament = true;
  ctx.events.UpLoadBallStatus(me, false, false);
  // Two balls take the count from -1 to 1.
  EXPECT_EQ(me.mine, 1);
  ASSERT_EQ(me.sent.size(), 2u);
  EXPECT_EQ(me.sent[0], (std::array<int, 3>{2, 0, 3})) << "the first ball of a side goes with count 0";
  EXPECT_EQ(me.sent[1], (std::array<int, 3>{2, 1, 8})) << "the key ball is counted though not marked";

  FakeMatch them;
  them.tournament = true;
  them.isPlayer = false;
  // Uploading leaves the log as it was, so the same two balls are reported again, this time for
  // the opponent.
  ctx.events.UpLoadBallStatus(them, false, false);
  EXPECT_EQ(them.theirs, 1);
  // With isPlayer false both the slot and the count come from the opponent's side.
  EXPECT_EQ(them.sent[0], (std::array<int, 3>{3, 0, 3}));

  FakeMatch lowerSeat;
  lowerSeat.tournament = true;
  lowerSeat.isMatch = true;
  // Puts the opponent in slot 1, below the local slot 2, which makes this side stay silent.
  lowerSeat.oppPos = 1;
  ctx.events.UpLoadBallStatus(lowerSeat, false, false);
  EXPECT_TRUE(lowerSeat.sent.empty()) << "the other side of a human match reports";
  // Marking comes before the tournament checks, so the 3 is still marked; the 8 is missing as the
  // key ball.
  EXPECT_EQ(lowerSeat.marked.size(), 1u);
}

}  // namespace
}  // namespace pool
