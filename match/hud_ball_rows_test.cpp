/*
 * Checks the ball rows on hand-made frames, without a HUD or a cue controller. Each test fills the
 * rows through SetTopBalls, then reads the public lists, slots and marks directly.
 */
#include "match/hud_ball_rows.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

// Balls in `off` stay in the frame but are out of play, so the numbering does not shift.
Frame Rack(int count, std::vector<int> off = {}) {
  Frame f(count);
  for (int i = 0; i < count; ++i) {
    f.Balls[static_cast<size_t>(i)].nr = i;
    f.Balls[static_cast<size_t>(i)].in_game = true;
  }
  for (int b : off) f.Balls[static_cast<size_t>(b)].in_game = false;
  return f;
}

using Row = HudBallRows::Slot::Row;

TEST(HudBallRows, EightBallRowsFollowTheGroup) {
  struct Case { const char* what; bool isFullBall; const char* group; Row solidsRow; bool solidsMine; };
  // isFullBall and the group name are passed as a matching pair, since one picks the slots and the
  // other the id lists.
  const Case cases[] = {
      {"on solids", true, "Solid", Row::kPlayer, true},
      {"on stripes", false, "Stripe", Row::kOpponent, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HudBallRows rows;
    rows.SetTopBalls(Rack(16, {3, 12}), 16, false, c.isFullBall, c.group);
    EXPECT_TRUE(rows.ballSelected);
    EXPECT_EQ(rows.copies[1].row, c.solidsRow);
    // Slots count from zero, so ball 7 sits at index 6 even though ball 3 is down.
    EXPECT_EQ(rows.copies[7].index, 6);
    EXPECT_EQ(rows.copies[3].row, Row::kParked) << "a ball already down is not moved";
    EXPECT_EQ(rows.copies[8].row, Row::kParked) << "the 8 has no slot";
    EXPECT_NE(rows.copies[9].row, c.solidsRow);
    const std::vector<int> solids{1, 2, 4, 5, 6, 7}, stripes{9, 10, 11, 13, 14, 15};
    EXPECT_EQ(rows.PlayerBallId, c.solidsMine ? solids : stripes);
    EXPECT_EQ(rows.OpponentBallId, c.solidsMine ? stripes : solids);
  }
}

TEST(HudBallRows, TwiceAddsNoIdTwiceAndDroppedBallsLeave) {
  HudBallRows rows;
  rows.SetTopBalls(Rack(16), 16, false, true, "Solid");
  // The second fill meets ids already listed, so the size stays at 7.
  rows.SetTopBalls(Rack(16), 16, false, true, "Solid");
  EXPECT_EQ(rows.PlayerBallId.size(), 7u);
  rows.SetBallOut(4);
  EXPECT_EQ(rows.PlayerBallId.size(), 6u);
  EXPECT_EQ(rows.copies[4].row, Row::kParked);
  rows.Init();
  EXPECT_EQ(rows.copies[1].row, Row::kParked);
}

TEST(HudBallRows, NineBallRowAndItsMarks) {
  HudBallRows rows;
  // Ten balls are the cue ball and 1 to 9; the empty group is not read in nine-ball.
  rows.SetTopBalls(Rack(10, {2}), 10, true, false, "");
  EXPECT_EQ(rows.NineBallId, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(rows.copies[9].row, Row::kNine);
  EXPECT_EQ(rows.copies[9].index, 8);
  // A stale mark on a ball outside the row, to see it cleared.
  rows.isForPlayer[12] = "True";
  rows.RemoveUnnecessaryball();
  EXPECT_EQ(rows.isForPlayer[3], "True");
  EXPECT_EQ(rows.isForPlayer[2], "");
  EXPECT_EQ(rows.isForPlayer[12], "") << "every other mark is cleared";
}

}  // namespace
}  // namespace pool
