/*
 * Tests the bracket's arithmetic, its state changes and its shared clock. The shape and clock
 * tests need no game state; the others use a fixture with a freshly loaded bracket and a
 * GlobalInfo set to a tournament match, tier 3, whose prize is cue 52. Several tests change one
 * Tournament step by step, so their later expectations depend on the calls before them.
 */
#include "social/tournament.h"

#include <gtest/gtest.h>

#include "server/global_info.h"

namespace pool {
namespace {

// Each call makes a new object, so pointer equality in a test means a shared profile and not
// merely the same user.
std::shared_ptr<const Profile> Player(int32_t id) {
  auto p = std::make_shared<Profile>();
  p->user_id = id;
  p->Nickname = "p" + std::to_string(id);
  return p;
}

struct TournamentFixture : ::testing::Test {
  TournamentFixture() {
    info.game_type = static_cast<int32_t>(GameType::Tournament);
    info.bet_index = 3;
    // Sixty entries put cue 52 inside the list, so a won final has an entry to mark as bought.
    info.cue_List.resize(60);
    info.tournamentCue[3] = 52;
    t.LoadTournament();
  }
  GlobalInfo info;
  Tournament t;
};

TEST(TournamentShape, PartnersNextSlotsAndRooms) {
  // Partner computes slot / 2 * 4 - slot + 1 with whole numbers: for 11 that is 5 * 4 - 11 + 1 =
  // 10, and for 10 it is 11.
  const std::pair<int, int> partners[] = {{0, 1}, {1, 0}, {6, 7}, {8, 9}, {11, 10}, {12, 13}, {13, 12}};
  for (auto [p, q] : partners) EXPECT_EQ(Tournament::Partner(p), q) << p;
  const std::pair<int, int> next[] = {{0, 8}, {1, 8}, {7, 11}, {8, 12}, {11, 13}, {12, 14}, {13, 14}};
  for (auto [p, q] : next) EXPECT_EQ(Tournament::NextSlot(p), q) << p;

  EXPECT_EQ(Tournament::QuarterFinalRoom(1, 1), "TournamentV1_1_0");
  EXPECT_EQ(Tournament::QuarterFinalRoom(1, 7), "TournamentV1_1_0");
  EXPECT_EQ(Tournament::QuarterFinalRoom(1, 8), "TournamentV1_1_1");
  EXPECT_EQ(Tournament::QuarterFinalRoom(8, 16), "TournamentV1_8_2");
  EXPECT_EQ(Tournament::StageRoom(42), "Tournament42");

  Tournament a, b;
  a.t_id = b.t_id = 42;
  a.pos = 5, a.opponentPos = 4;
  b.pos = 4, b.opponentPos = 5;
  EXPECT_EQ(a.GetMatchRoom(), "TRoom42_4");
  EXPECT_EQ(b.GetMatchRoom(), a.GetMatchRoom()) << "both players of a pair name the same room";
}

TEST(TournamentShape, ResultsMustComeFromTheSlotsFeeders) {
  // The refused cases cover a feeder of another pair (12 takes 8 or 9, not 10), a quarter-final
  // seat as the target (7), a slot past the champion (15), negative numbers, and a slot named as
  // its own winner.
  struct Case {
    int slot, winning;
    bool valid;
  } cases[] = {
      {8, 0, true},   {8, 1, true},    {8, 2, false},  {11, 7, true}, {12, 8, true}, {12, 10, false},
      {13, 11, true}, {14, 12, true},  {14, 13, true}, {14, 11, false}, {7, 6, false}, {15, 14, false},
      {-1, 0, false}, {9, -1, false},  {8, 8, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Tournament::ValidResult(c.slot, c.winning), c.valid) << c.slot << "," << c.winning;
}

TEST_F(TournamentFixture, LoadTournamentEmptiesTheBracketButKeepsTimesAndBalls) {
  // Gives each kind of field a value that differs from its reset state, so both what is cleared
  // and what is kept can be seen.
  t.pos = 3, t.ballNum = 4, t.upTime = 7, t.IsMatch = true, t.gameTimeReceived = true;
  t.userList[2] = Player(9);
  t.winner[1] = 3;
  t.LoadTournament();
  for (int32_t w : t.winner) EXPECT_EQ(w, -1);
  for (const auto& s : t.userList) EXPECT_FALSE(s);
  EXPECT_EQ(t.pos, -1);
  EXPECT_EQ(t.cn, -1);
  EXPECT_EQ(t.t_id, -1);
  EXPECT_EQ(t.opponentPos, -1);
  EXPECT_EQ(t.winPos, 0) << "differs from opponentPos, so the first pairing never reads as eliminated";
  EXPECT_FALSE(t.IsMatch);
  EXPECT_FALSE(t.gameTimeReceived);
  EXPECT_EQ(t.ballNum, 4);
  EXPECT_EQ(t.upTime, 7);
}

// A loser's pos advances as well: from slot 5 it becomes 5 / 2 + 8 = 10 either way, and only
// winPos and the two lost flags tell the outcomes apart. The losing cases pass -1 and 0, since any
// value but 1 counts as a loss.
TEST_F(TournamentFixture, SetWinnerMovesThePlayerUpWhetherWonOrLost) {
  struct Case {
    const char* what;
    int stage, pos, opponent, win;
    int newPos, winPos;
    bool lost;
  } cases[] = {
      {"quarter-final won", 0, 5, 4, 1, 10, 5, false},
      {"quarter-final lost", 0, 5, 4, -1, 10, 4, true},
      {"semi-final won", 1, 9, 8, 1, 12, 9, false},
      {"final lost", 2, 13, 12, 0, 14, 12, true},
  };
  for (const Case& c : cases) {
    // Clears the flags and slots left by the previous case; info is not reset, so the checks after
    // the loop cover all four cases together.
    t.LoadTournament();
    t.TournamentMatch = c.stage, t.pos = c.pos, t.opponentPos = c.opponent;
    t.SetWinner(c.win, info);
    EXPECT_EQ(t.pos, c.newPos) << c.what;
    EXPECT_EQ(t.winPos, c.winPos) << c.what;
    EXPECT_EQ(t.TournamentMatch, c.stage + 1) << c.what;
    EXPECT_EQ(t.IsLose, c.lost) << c.what;
    EXPECT_EQ(t.MeLost, c.lost) << c.what;
  }
  EXPECT_EQ(info.tournamentWin, 0) << "no stage but a won final counts a tournament win";
  EXPECT_EQ(info.cue_List[52].purchase_mode, PURCHASE_MODE::SHOULDBUY);
}

TEST_F(TournamentFixture, OnlyAWonFinalUnlocksTheTiersCueOnce) {
  t.TournamentMatch = 2, t.pos = 12, t.opponentPos = 13;
  t.SetWinner(1, info);
  EXPECT_EQ(info.cue_List[52].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(info.tournamentWin, 1);
  EXPECT_EQ(t.pos, 14);
  // The first call raised TournamentMatch to 3, so this one no longer counts as a final even
  // though it reports a win.
  t.SetWinner(1, info);  // a stray second report after the final
  EXPECT_EQ(info.tournamentWin, 1);
}

TEST_F(TournamentFixture, SetWinnerOutsideATournamentMatchChangesNothing) {
  // The chart's game type is among these: being in the tournament's screens is not enough, a
  // tournament match must be on.
  for (GameType g : {GameType::Player1Vs1, GameType::FriendMatch, GameType::PlayAsGuest, GameType::TournamentChart}) {
    info.game_type = static_cast<int32_t>(g);
    t.TournamentMatch = 2, t.pos = 12, t.opponentPos = 13;
    t.SetWinner(1, info);
    EXPECT_EQ(t.pos, 12);
    EXPECT_EQ(t.TournamentMatch, 2);
    EXPECT_EQ(info.tournamentWin, 0);
  }
}

// The unlock and the win counter are separate: with cue 500 in a list of 60, or tier 40, no cue is
// marked but the win still counts.
TEST_F(TournamentFixture, ACueIdOutsideTheCatalogueIsNotWritten) {
  info.tournamentCue[3] = 500;
  t.TournamentMatch = 2, t.pos = 12, t.opponentPos = 13;
  t.SetWinner(1, info);
  EXPECT_EQ(info.tournamentWin, 1);
  info.bet_index = 40;  // a tier outside the table
  // The call before moved the player past the final, so stage and slot are put back to play it
  // again.
  t.TournamentMatch = 2, t.pos = 12;
  t.SetWinner(1, info);
  EXPECT_EQ(info.tournamentWin, 2);
}

TEST_F(TournamentFixture, IsFullOnlyAfterTheQuarterAndSemiFinals) {
  // Every block is decided here, so a false result can only come from the stage number.
  t.winner = {0, 2, 5, 7, 8, 11, 13};
  for (int stage : {0, 3, 4}) {
    t.TournamentMatch = stage;
    EXPECT_FALSE(t.IsFull()) << stage;
  }
  t.TournamentMatch = 1;
  EXPECT_TRUE(t.IsFull());
  // Block 3 is the last quarter-final pair. It stays undecided for the rest of the test, which is
  // how the stage 2 check shows that quarter-finals no longer matter.
  t.winner[3] = -1;
  EXPECT_FALSE(t.IsFull());
  t.TournamentMatch = 2;
  EXPECT_TRUE(t.IsFull()) << "the semi-finals only need blocks 4 and 5";
  t.winner[5] = -1;
  EXPECT_FALSE(t.IsFull());
}

TEST_F(TournamentFixture, SeatsAreOverwrittenOnlyWhenEmptyOrBySameUser) {
  EXPECT_TRUE(t.ApplySeat(0, Player(10)));
  EXPECT_EQ(t.cn, 0);
  EXPECT_FALSE(t.ApplySeat(0, Player(11))) << "another user's seat";
  EXPECT_EQ(t.userList[0]->user_id, 10);
  EXPECT_TRUE(t.ApplySeat(0, Player(10))) << "the same user again (a held call replayed)";
  EXPECT_TRUE(t.ApplySeat(3, Player(12)));
  EXPECT_EQ(t.cn, 3);
  EXPECT_TRUE(t.ApplySeat(1, Player(13)));
  EXPECT_EQ(t.cn, 3) << "cn is the highest seat taken";
  // 14 is a real slot of the bracket, yet not a seat: only 0 to 7 can be filled this way.
  for (int seat : {-1, 8, 14, 1000}) EXPECT_FALSE(t.ApplySeat(seat, Player(20))) << seat;
  EXPECT_FALSE(t.ApplySeat(2, nullptr));
  // Seats 0, 1 and 3; the refused calls and the repeated one add nothing.
  EXPECT_EQ(t.SeatsTaken(), 3);
  EXPECT_TRUE(t.IsSeated(12));
  EXPECT_FALSE(t.IsSeated(20));
}

TEST_F(TournamentFixture, ResultsShareTheWinnersProfileAndKeepTheFirstWinner) {
  for (int s = 0; s < 8; ++s) t.ApplySeat(s, Player(100 + s));
  EXPECT_TRUE(t.ApplyResult(8, 1));
  EXPECT_EQ(t.userList[8], t.userList[1]) << "the same profile object";
  EXPECT_EQ(t.winner[0], 1);
  EXPECT_TRUE(t.ApplyResult(8, 1)) << "a repeat is harmless";
  EXPECT_FALSE(t.ApplyResult(8, 0)) << "a contradicting result is refused";
  EXPECT_EQ(t.winner[0], 1);
  // Slot 12 is block 4 with winner 9, but slot 9 has no profile yet. The winner is recorded and
  // the profile stays empty until the result for slot 9 arrives below.
  EXPECT_TRUE(t.ApplyResult(12, 9)) << "a pair decided before its winning slot (a forfeit ahead)";
  EXPECT_FALSE(t.userList[12]);
  EXPECT_TRUE(t.ApplyResult(9, 2));
  EXPECT_EQ(t.userList[12], t.userList[2]) << "the profile follows once slot 9 is decided";
  EXPECT_FALSE(t.ApplyResult(9, 5)) << "not a feeder";
  EXPECT_FALSE(t.ApplyResult(20, 1));
  // Block 2 belongs to slot 10, which no call named, so the refused results have not spilled into
  // it.
  EXPECT_EQ(t.winner[2], -1);
}

TEST(TournamentClock, SharedTimeBaseAndTheLateStartBoundary) {
  Tournament t;
  t.upTime = 100;  // engine seconds when this device joined
  t.masterTime = 5'000'000'000;  // the master's join, in its ticks
  EXPECT_EQ(t.SharedNow(100), 5'000'000'000);
  EXPECT_EQ(t.SharedNow(102.5), 5'000'000'000 + 25'000'000);
  EXPECT_FALSE(t.IsLateStart(1000)) << "nothing announced";
  t.gameTimeReceived = true;
  // The first start is announced 10 s after joining, at engine second 110. The limit is then 140,
  // and the comparison is strict.
  t.gameTime = t.SharedNow(110);
  EXPECT_FALSE(t.IsLateStart(140)) << "exactly 30 s is in time";
  EXPECT_TRUE(t.IsLateStart(141));
}

}  // namespace
}  // namespace pool
