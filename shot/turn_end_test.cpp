/*
 * Plays single shots through the rules and the turn end together, and checks which host hooks ran.
 * Table holds the match state and passes each shot to LogShot and then to onPlayingEnded. The host
 * writes its hooks down as short strings, which the tests compare as a whole list or search with
 * Has. State carries over between shots on one Table, banner latches included, so tests that play
 * two shots clear the calls in between.
 */
#include "shot/turn_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/rules_test_support.h"

namespace pool {
namespace {

using testing_support::Game;
using testing_support::LogShot;
using testing_support::MatchInfo;
using testing_support::RecordingView;
using testing_support::SetupFor;
using testing_support::Shot;

// Hooks that are not overridden keep their empty defaults and leave no entry, among them
// HideHints, SetMyTurn and ShowOpponentClock. An exact list of calls therefore says nothing about
// them.
struct RecordingTurnHost : TurnEndHost {
  std::vector<std::string> calls;
  Frame rack{16};
  void ResetSpin() override { calls.push_back("spin reset"); }
  void ResetCueDisplacement() override { calls.push_back("pull-back 0"); }
  void CenterWhiteBall(bool kitchen) override { calls.push_back(kitchen ? "respot kitchen" : "respot centre"); }
  void ShowHand() override { calls.push_back("hand"); }
  void SetMoveAvailable(bool on) override { calls.push_back(on ? "move on" : "move off"); }
  void SetFirstShoot(bool on) override { calls.push_back(on ? "break on" : "break off"); }
  Frame SetInitialPosition() override {
    calls.push_back("rerack");
    return rack;
  }
  void GetMyNextLegalBallToShoot() override { calls.push_back("face next"); }
  void DisableEffectForBall() override { calls.push_back("effects off"); }
  void GameEnd() override { calls.push_back("game end"); }
  void EnableBoosts(bool on) override { calls.push_back(on ? "boosts on" : "boosts off"); }
  void ShowPopupMessage(const std::string& text) override { calls.push_back("banner " + text); }
  void EnablePlayMode() override { calls.push_back("second pass"); }
  void SendVerdict(const Verdict&) override { calls.push_back("send verdict"); }
  void ResetAfterShot() override { calls.push_back("reset"); }
  bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

struct Table {
  explicit Table(Game game) : ctx(SetupFor(game)), info(MatchInfo()) { player.Init(true, game == Game::Nine, info, view); }
  PhysicsContext ctx;
  GlobalInfo info;
  RecordingView view;
  Player player;
  Frame frame;
  TurnEnd turnEnd;
  RecordingTurnHost host;
  bool is_playing = true;

  void End(const Shot& shot, bool oneBallSecondPass = false) {
    LogShot(ctx, frame, {}, shot);
    // Raised again for each shot, so a test can see that the turn end cleared it.
    is_playing = true;
    turnEnd.onPlayingEnded(frame, player, {ctx, info, view}, host, is_playing, oneBallSecondPass);
  }
};

TEST(TurnEnd, ABreakThatMissesGivesTheOtherSideBallInHandInTheKitchen) {
  Table t(Game::Eight);
  t.player.shotpower_type = SHOTPOWER_TYPE::BIG;
  t.End({});  // nothing hit: a foul on the break
  EXPECT_EQ(t.player.foul, PLAYER_FOUL::FOUL_ON_FIRST);
  EXPECT_EQ(t.player.player_type, PLAYER_TYPE::AI);
  EXPECT_FALSE(t.is_playing);
  // The order counts here, not just the presence of the calls. The foul has passed the turn to the
  // computer, which is why "move on" appears without "hand" and the boosts go off.
  const std::vector<std::string> want = {"spin reset", "pull-back 0", "respot kitchen", "move on", "boosts off",
                                         "banner OPPONENT S TURN", "face next", "effects off", "reset"};
  EXPECT_EQ(t.host.calls, want);
  EXPECT_EQ(t.player.shotpower_type, SHOTPOWER_TYPE::LITTLE) << "the boost lasts one shot";
}

TEST(TurnEnd, TheLocalPlayerGetsTheMarkerAndTheBannerOnlyOnceATurn) {
  Table t(Game::Eight);
  // Starting with the computer makes its foul hand the turn to the local player, the one case in
  // which the hand is shown.
  t.player.player_type = PLAYER_TYPE::AI;
  t.End({});  // the computer misses the break
  EXPECT_TRUE(t.player.IsPlayer());
  EXPECT_TRUE(t.host.Has("hand"));
  EXPECT_TRUE(t.host.Has("banner YOUR TURN"));
  EXPECT_TRUE(t.host.Has("boosts on"));

  // The local player pots on the open table and keeps the turn: no second banner.
  t.host.calls.clear();
  t.End({{3}, {3}, {{3, 1}}});
  ASSERT_TRUE(t.player.IsPlayer());
  // isTurnShown is still set from the first shot, which is what holds the banner back; with no
  // foul on this shot, the ball-in-hand branch is not entered either.
  EXPECT_FALSE(t.host.Has("banner YOUR TURN"));
  EXPECT_FALSE(t.host.Has("hand"));
  EXPECT_FALSE(t.host.Has("send verdict")) << "offline nothing is sent";
}

TEST(TurnEnd, TheEightOnTheBreakRacksAgain) {
  Table t(Game::Eight);
  // A position set on ball 5 marks this rack, so the last check can tell that the frame really
  // came from SetInitialPosition.
  t.host.rack.Balls[5].r = {1, 2, 3};
  t.End({{1}, {1, 2, 3, 4}, {{8, 2}}});
  ASSERT_TRUE(t.player.rebreak);
  EXPECT_TRUE(t.host.Has("rerack"));
  EXPECT_TRUE(t.host.Has("break on"));
  EXPECT_TRUE(t.host.Has("move on"));
  EXPECT_EQ(t.frame.Balls[5].r, Vec3(1, 2, 3)) << "the new rack replaces the shown frame";
}

TEST(TurnEnd, TheOneBallGameRunsASecondPassOnce) {
  Table t(Game::One);
  t.End({{1}, {}, {}});
  EXPECT_TRUE(t.host.Has("second pass"));
  EXPECT_TRUE(t.host.Has("respot kitchen"));
  EXPECT_FALSE(t.host.Has("reset")) << "no per-shot reset of the clocks";
  t.host.calls.clear();
  // The flag says that the second pass is already scheduled, so EnablePlayMode is not called
  // again. The pass itself is still counted.
  t.End({{1}, {}, {}}, true);
  EXPECT_FALSE(t.host.Has("second pass"));
  EXPECT_EQ(t.turnEnd.passes, 2);
}

TEST(TurnEnd, OnlineTheShooterSendsTheVerdictAndTheWatcherWaitsForIt) {
  Table t(Game::Eight);
  t.player.player_type = PLAYER_TYPE::MASTER;
  t.End({});
  EXPECT_TRUE(t.host.Has("send verdict"));
  // After the rules the type is SLAVE, neither STANDALONE nor AI, so this device respots the ball
  // but grants no move.
  EXPECT_FALSE(t.host.Has("hand")) << "the other device gives itself ball in hand";
  EXPECT_EQ(t.player.player_type, PLAYER_TYPE::SLAVE);

  t.host.calls.clear();
  // The player is now the watcher, so this shot skips the rules. playend_received was never set,
  // so EndPlaying is passed over and only the steps common to both roles run.
  t.End({});
  EXPECT_EQ(t.host.calls, (std::vector<std::string>{"spin reset", "reset"})) << "no verdict yet";
}

}  // namespace
}  // namespace pool
