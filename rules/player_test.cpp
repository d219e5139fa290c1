// Turn processing around the phase handlers: time-outs, the pocket-call prompt,
// the change of turn, trophies, set-up and the pocketed-ball report.

#include "rules/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/rules_messages.h"
#include "rules/rules_test_support.h"

namespace pool {
namespace {

using testing_support::Game;
using testing_support::LogShot;
using testing_support::MatchInfo;
using testing_support::RecordingView;
using testing_support::SetupFor;
using testing_support::Shot;

// One match with a recording view in place of the screen. A test sets the phase, group or shooter
// on the members, plays a shot and reads the verdict from player, frame and view.
struct Turn {
  explicit Turn(Game game) : table(SetupFor(game)), info(MatchInfo()) {}
  // offBefore lists the balls already off the table. A shot holds the balls hit in order, the
  // balls that reached a cushion, and pairs of ball and pocket: {{2}, {}, {{2, 3}}} meets the 2
  // and drops it in pocket 3.
  void Play(const std::vector<int>& offBefore, const Shot& shot) {
    // The log must be written first, because the phase handlers take their facts from the table's
    // events.
    LogShot(table, frame, offBefore, shot);
    player.ProcessPlayerTurn(frame, {table, info, view});
  }
  PhysicsContext table;
  GlobalInfo info;
  RecordingView view;
  Frame frame;
  Player player;
};

// ---------------------------------------------------------------------------
// Time-out

struct TimeOutCase { const char* what; PLAYER_STATE state; PLAYER_FOUL foul; };

TEST(TurnProcessing, TimeOutIsAFoulWithoutLookingAtTheShot) {
  const TimeOutCase cases[] = {
      {"during the break", PLAYER_STATE::FIRST_SHOT, PLAYER_FOUL::FOUL_ON_FIRST},
      {"on an open table", PLAYER_STATE::RACK_HIT, PLAYER_FOUL::FOUL_IN_GAME},
      {"with groups", PLAYER_STATE::BALL_DEFINED, PLAYER_FOUL::FOUL_IN_GAME},
  };
  for (const TimeOutCase& c : cases) {
    SCOPED_TRACE(c.what);
    Turn t(Game::Eight);
    t.player.player_state = c.state;
    t.player.isTimeOut = true;
    // A shot in the log that would otherwise re-rack: it must be ignored.
    t.Play({}, {{1}, {}, {{8, 0}}});
    EXPECT_EQ(t.player.foul, c.foul);
    // The phase does not move on, so a break that timed out is still a break for the opponent.
    EXPECT_EQ(t.player.player_state, c.state);
    EXPECT_FALSE(t.player.rebreak);
    EXPECT_EQ(t.player.player_type, PLAYER_TYPE::AI);
    EXPECT_TRUE(t.player.turn_change);
    // Comparing the whole list also proves that no message about the logged 8 was shown.
    EXPECT_EQ(t.view.messages, std::vector<std::string>{"bottom|Time run out!"});
    ASSERT_FALSE(t.view.calls.empty());
    // The blink is switched off before the change of turn makes its own calls to the view.
    EXPECT_EQ(t.view.calls.front(), "blink 0 -1");
  }
}

// ---------------------------------------------------------------------------
// The pocket-call prompt

struct PromptCase {
  const char* what;
  bool nine;
  int tier;           // ordinary tier number, from 1
  int groupLeft;      // balls of the next shooter's group on the table
  bool prompt;
};

// Asks the rule directly, without playing a turn. The rows cover its two paths: callAllShots asks
// at any ball count, while the game's own flag asks at zero. Tier 13 in 9-ball shows the second
// path, with no prompt at 4 balls left and a prompt at 0.
TEST(PocketCall, PromptFollowsTheTierFlagsNotTheirTexts) {
  const PromptCase cases[] = {
      {"8-ball tier 1 never asks", false, 1, 0, false},
      {"8-ball tier 3 on the 8", false, 3, 0, true},
      {"8-ball tier 3 with balls left", false, 3, 2, false},
      {"8-ball tier 8 says all shots but calls only the 8", false, 8, 3, false},
      {"8-ball tier 8 on the 8", false, 8, 0, true},
      {"8-ball tier 5 calls every shot", false, 5, 3, true},
      {"8-ball tier 2 ('Standard') calls every shot", false, 2, 7, true},
      {"9-ball tier 13: call9Ball alone asks nothing while balls remain", true, 13, 4, false},
      {"9-ball tier 13 with no ball left", true, 13, 0, true},
      {"9-ball tier 3: call8Ball does not count", true, 3, 0, false},
      {"9-ball tier 12 calls every shot", true, 12, 5, true},
  };
  std::vector<Bet> tiers;
  LoadPlayGameBets(tiers);
  for (const PromptCase& c : cases)
    EXPECT_EQ(NeedsPocketCall(tiers[static_cast<size_t>(c.tier - 1)], c.nine, c.groupLeft), c.prompt) << c.what;
}

// Plays a full turn on each ordinary tier, so it also covers the ball count that ProcessPlayerTurn
// passes to the rule.
TEST(PocketCall, NineBallAsksOnlyOnTiersThatCallEveryShot) {
  std::vector<Bet> tiers;
  LoadPlayGameBets(tiers);
  std::vector<int> asking;
  for (size_t i = 0; i < tiers.size(); ++i) {
    Turn t(Game::Nine);
    t.info.curBet = tiers[i];
    t.player.player_state = PLAYER_STATE::BALL_DEFINED;
    t.player.ball_type = BALL_NINE;
    t.Play({}, {{1}, {1}, {}});  // lowest first, nothing potted: the turn passes
    if (t.view.Called("blink 1 -1")) asking.push_back(static_cast<int>(i) + 1);
  }
  // These are the tiers with callAllShots set. Tiers 13 and 14 have call9Ball but stay silent,
  // since balls are still on the table after this shot.
  EXPECT_EQ(asking, (std::vector<int>{2, 5, 6, 9, 12, 15, 16, 17, 18}));
}

// Proves that the count is taken for the incoming side. The stripes are gone, so the count is 0
// and tier 8 asks; counting the solids of the player who missed would give 7 and no prompt.
TEST(PocketCall, AskedOfTheNextShooterWhenTheirGroupIsEmpty) {
  Turn t(Game::Eight);
  t.info.curBet = t.info.pBet_List[7];  // tier 8: the 8 only
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_FULL;
  // Solids shooter misses; the opponent (stripes) has cleared the stripes.
  t.Play({9, 10, 11, 12, 13, 14, 15}, {{2}, {2}, {}});
  EXPECT_EQ(t.player.ball_type, BALL_HALF);
  EXPECT_TRUE(t.view.Called("blink 1 -1"));
}

TEST(PocketCall, AWinningVerdictAsksNothing) {
  Turn t(Game::Eight);
  t.info.curBet = t.info.pBet_List[17];  // tier 18 calls every shot
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_FULL;
  // With the solids gone the 8 is a legal first ball, and potting it wins. The turn processing
  // returns on a result before it reaches the prompt, which this tier would otherwise show.
  t.Play({1, 2, 3, 4, 5, 6, 7}, {{8}, {}, {{8, 1}}});
  EXPECT_EQ(t.player.win, 1);
  EXPECT_FALSE(t.view.Called("blink 1 -1"));
}

TEST(PocketCall, AnOwnPotKeepsTheTurnAndTheCalledPocket) {
  Turn t(Game::Eight);
  t.info.curBet = t.info.pBet_List[4];  // tier 5 calls every shot
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_FULL;
  // The called pocket matches the pocket the 2 drops in below, so the pot is no foul.
  // Change_player is then not run, and it is the step that would reset the call to -1.
  t.view.SetPocketId(3);
  t.Play({}, {{2}, {}, {{2, 3}}});
  EXPECT_EQ(t.player.nextplayer, 0);
  EXPECT_FALSE(t.player.turn_change);
  EXPECT_EQ(t.player.player_type, PLAYER_TYPE::STANDALONE);
  EXPECT_EQ(t.view.pocketId(), 3);
  EXPECT_TRUE(t.view.Called("blink 1 -1"));
}

// ---------------------------------------------------------------------------
// Change of turn

struct ChangeCase {
  const char* what;
  PLAYER_TYPE from, to;
  BALL_TYPE group, groupAfter;
  // The expected view calls, compared as a whole list, so both their order and a missing entry
  // count. The online rows must have no effects entry.
  std::vector<std::string> calls;
};

TEST(ChangePlayer, SwapsSidesGroupsAndCues) {
  const ChangeCase cases[] = {
      {"local to computer: the opponent's cue", PLAYER_TYPE::STANDALONE, PLAYER_TYPE::AI, BALL_FULL, BALL_HALF,
       {"mask", "cue 9", "effects 9"}},
      {"computer to local: the own cue", PLAYER_TYPE::AI, PLAYER_TYPE::STANDALONE, BALL_HALF, BALL_FULL,
       {"mask", "cue 5", "effects 5"}},
      {"online: no effects loaded", PLAYER_TYPE::MASTER, PLAYER_TYPE::SLAVE, BALL_ANY, BALL_ANY, {"mask", "cue 9"}},
      {"online, back", PLAYER_TYPE::SLAVE, PLAYER_TYPE::MASTER, BALL_NINE, BALL_NINE, {"mask", "cue 5"}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Turn t(Game::Eight);
    t.player.player_type = c.from;
    t.player.ball_type = c.group;
    t.view.SetPocketId(4);
    // Called directly, with no shot played, so that nothing but the swap itself can change the
    // fields and the call list.
    t.player.Change_player({t.table, t.info, t.view});
    EXPECT_EQ(t.player.player_type, c.to);
    EXPECT_EQ(t.player.ball_type, c.groupAfter);
    EXPECT_EQ(t.view.pocketId(), -1);
    EXPECT_TRUE(t.player.turn_change);
    // Cue 9 belongs to the opponent's profile and cue 5 to the local one; the number must follow
    // the side that comes to the table.
    EXPECT_EQ(t.view.calls, c.calls);
  }
}

// The role still swaps in the tutorial; just the turn_change flag is held back.
TEST(ChangePlayer, TheOneBallTutorialNeverReportsATurnChange) {
  Turn t(Game::One);
  t.player.Change_player({t.table, t.info, t.view});
  EXPECT_EQ(t.player.player_type, PLAYER_TYPE::AI);
  EXPECT_FALSE(t.player.turn_change);
}

TEST(ChangePlayer, GroupsStayOnAnOpenTableAndInNineBall) {
  for (Game game : {Game::Eight, Game::Nine}) {
    Turn t(game);
    t.player.Init(true, game == Game::Nine, t.info, t.view);
    const BALL_TYPE start = t.player.ball_type;
    // None of these shots pots a ball, and each passes the turn. Three is an odd number, so a
    // group that swapped with the turn would end on the other value.
    for (int i = 0; i < 3; ++i) t.Play({}, {{4}, {4}, {}});
    EXPECT_EQ(t.player.ball_type, start);
    EXPECT_EQ(start, game == Game::Nine ? BALL_NINE : BALL_ANY);
  }
}

// ---------------------------------------------------------------------------
// Trophies

TEST(Trophies, Pot7BallWhenTheVisitEndsWithTheGroupClearedAndTheTurnNeverLost) {
  Turn t(Game::Eight);
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_FULL;
  // Potting the 7 empties the group but keeps the turn, so Change_player does not run and no
  // trophy is given yet.
  t.Play({1, 2, 3, 4, 5, 6}, {{7}, {}, {{7, 0}}});  // last solid down: the visit goes on
  EXPECT_EQ(t.player.trophy, Trohpy_Type::None);
  EXPECT_FALSE(t.player.isBallRemain);
  // Meeting the 8 first is legal here and it reaches a cushion, so the turn passes without a foul.
  // Change_player then finds isBallRemain false and the turn not lost before, gives the trophy,
  // and marks the turn as lost.
  t.Play({1, 2, 3, 4, 5, 6, 7}, {{8}, {8}, {}});  // the 8 missed: the visit ends
  EXPECT_EQ(t.player.trophy, Trohpy_Type::Pot7Ball);
  EXPECT_TRUE(t.player.isPlayerChanged);
}

// Plays the same missed 8 as above; the preset isPlayerChanged is what withholds the trophy.
TEST(Trophies, NoPot7BallOnceTheTurnWasLost) {
  Turn t(Game::Eight);
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_FULL;
  t.player.isPlayerChanged = true;
  t.Play({1, 2, 3, 4, 5, 6, 7}, {{8}, {8}, {}});
  EXPECT_EQ(t.player.trophy, Trohpy_Type::None);
}

TEST(Trophies, Pot8BallOnlyWithoutLosingTheTurnSinceTheGroupsWereSet) {
  for (bool changed : {false, true}) {
    Turn t(Game::Eight);
    t.player.player_state = PLAYER_STATE::BALL_DEFINED;
    t.player.ball_type = BALL_FULL;
    t.player.isPlayerChanged = changed;
    // A win sets nextplayer to 0 without a foul, so Change_player is skipped and cannot replace
    // the trophy with Pot7Ball.
    t.Play({1, 2, 3, 4, 5, 6, 7}, {{8}, {}, {{8, 2}}});
    EXPECT_EQ(t.player.win, 1);
    EXPECT_EQ(t.player.trophy, changed ? Trohpy_Type::None : Trohpy_Type::Pot8Ball);
  }
}

struct TwoBallCase { const char* what; PLAYER_TYPE shooter; BALL_TYPE group; Shot shot; Trohpy_Type trophy; };

// In the foul row a solids shooter meets the 10 first. The two solids still share a pocket, but
// the foul is recorded before CheckPocketedBalls looks. The computer's row fails on the shooter
// instead, as trophies belong to the local player.
TEST(Trophies, Pocket2BallsForTwoOwnBallsInOnePocketWithoutAFoul) {
  const TwoBallCase cases[] = {
      {"two solids in pocket 1", PLAYER_TYPE::STANDALONE, BALL_FULL, {{2}, {}, {{2, 1}, {3, 1}}},
       Trohpy_Type::Pocket2Balls},
      {"two stripes in pocket 4", PLAYER_TYPE::STANDALONE, BALL_HALF, {{10}, {}, {{10, 4}, {12, 4}}},
       Trohpy_Type::Pocket2Balls},
      {"two solids in different pockets", PLAYER_TYPE::STANDALONE, BALL_FULL, {{2}, {}, {{2, 1}, {3, 2}}},
       Trohpy_Type::None},
      {"two solids in one pocket after a foul", PLAYER_TYPE::STANDALONE, BALL_FULL, {{10}, {}, {{2, 1}, {3, 1}}},
       Trohpy_Type::None},
      {"the computer's two solids", PLAYER_TYPE::AI, BALL_FULL, {{2}, {}, {{2, 1}, {3, 1}}}, Trohpy_Type::None},
  };
  for (const TwoBallCase& c : cases) {
    Turn t(Game::Eight);
    t.player.player_type = c.shooter;
    t.player.player_state = PLAYER_STATE::BALL_DEFINED;
    t.player.ball_type = c.group;
    t.Play({}, c.shot);
    EXPECT_EQ(t.player.trophy, c.trophy) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Groups and the 9's spot

TEST(Groups, OpenTableAnnouncesTheGroupsFromTheLocalSide) {
  // The screen is told the local player's group, whoever pots. When the computer pots the 3 it
  // takes the solids, which leaves the local player on stripes, so localOnSolids is false.
  struct Case { PLAYER_TYPE shooter; int firstBall; bool localOnSolids; };
  const Case cases[] = {
      {PLAYER_TYPE::STANDALONE, 3, true},
      {PLAYER_TYPE::STANDALONE, 11, false},
      {PLAYER_TYPE::AI, 3, false},
      {PLAYER_TYPE::AI, 11, true},
  };
  for (const Case& c : cases) {
    Turn t(Game::Eight);
    t.player.player_type = c.shooter;
    t.player.player_state = PLAYER_STATE::RACK_HIT;
    t.Play({}, {{c.firstBall}, {}, {{c.firstBall, 0}}});
    EXPECT_EQ(t.view.isFullBall, c.localOnSolids) << c.firstBall;
    EXPECT_TRUE(t.view.Called("fullball"));
  }
}

TEST(NineBall, AnIllegalNineGoesBackToItsSpot) {
  Turn t(Game::Nine);
  // The recording view does not work this out in the test, so it is set by hand to fit balls 1 and
  // 2 being off.
  t.view.lowest = 3;
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_NINE;
  // The 5 is met before the 3, and the 9 drops while other balls remain, so the 9 returns to play
  // instead of deciding the rack.
  t.Play({1, 2}, {{5}, {5}, {{9, 0}}});
  EXPECT_TRUE(t.frame.Balls[9].in_game);
  EXPECT_TRUE(t.player.isNinthBallPotted);
  EXPECT_TRUE(t.view.Called("center9"));
  EXPECT_TRUE(t.view.Called("highlight"));
  EXPECT_EQ(t.player.win, 0);
}

TEST(NineBall, TheBreakHighlightsTheNextBallAndClearsTheSpotFlag) {
  Turn t(Game::Nine);
  t.player.isNinthBallPotted = true;
  // Four object balls reach a cushion, one more than the three that would still be a foul, so the
  // break is legal without a pot.
  t.Play({}, {{1}, {2, 3, 4, 5}, {}});
  EXPECT_FALSE(t.player.isNinthBallPotted);
  EXPECT_TRUE(t.view.Called("highlight"));
  EXPECT_EQ(t.player.player_state, PLAYER_STATE::BALL_DEFINED);
}

TEST(OneBall, AMissShowsTheTutorialsFoulScreen) {
  Turn t(Game::One);
  // One ball on a cushion and none potted falls short of the tutorial's condition, so the shot is
  // to be repeated from a new rack.
  t.Play({}, {{1}, {1}, {}});
  EXPECT_TRUE(t.view.Called("onefoul"));
  EXPECT_TRUE(t.player.rebreak);
}

// ---------------------------------------------------------------------------
// Set-up

TEST(PlayerInit, PreparesANewRack) {
  struct Case {
    const char* what;
    bool isAI, nine;
    GameType type;
    bool tournamentMatch;
    PLAYER_TYPE before, after;
  };
  // A side that is kept has one of three causes: a friend match, a tournament match, or an
  // opponent that is not the computer. Otherwise the side becomes STANDALONE, as in the two
  // practice rows.
  const Case cases[] = {
      {"practice: the local side", true, false, GameType::PlayAsGuest, false, PLAYER_TYPE::AI, PLAYER_TYPE::STANDALONE},
      {"nine-ball practice", true, true, GameType::PlayAsGuest, false, PLAYER_TYPE::AI, PLAYER_TYPE::STANDALONE},
      {"friend match keeps the set-up's side", true, false, GameType::FriendMatch, false, PLAYER_TYPE::SLAVE,
       PLAYER_TYPE::SLAVE},
      {"tournament match keeps the set-up's side", true, false, GameType::Tournament, true, PLAYER_TYPE::MASTER,
       PLAYER_TYPE::MASTER},
      {"online match keeps the set-up's side", false, false, GameType::Player1Vs1, false, PLAYER_TYPE::MASTER,
       PLAYER_TYPE::MASTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Turn t(c.nine ? Game::Nine : Game::Eight);
    t.info.game_type = static_cast<int>(c.type);
    // Init learns of a friend match from info and of a tournament match from the view, so both
    // must be prepared.
    t.view.tournamentIsMatch = c.tournamentMatch;
    t.view.ballNum() = 4;
    t.view.opponentBallNum() = 2;
    Player& p = t.player;
    p.player_type = c.before;
    // Each field gets a value other than its default, so that a reset and a field left alone can
    // be told apart afterwards.
    p.win = 1;
    p.player_state = PLAYER_STATE::BALL_DEFINED;
    p.foul = PLAYER_FOUL::FOUL_IN_GAME;
    p.nextplayer = 1;
    p.isPlayerChanged = true;
    p.trophy = Trohpy_Type::Pot8Ball;
    p.isTimeOut = true;
    p.rebreak = true;
    p.isBallRemain = false;
    p.masse = true;
    p.shotpower_type = SHOTPOWER_TYPE::BIG;

    p.Init(c.isAI, c.nine, t.info, t.view);

    EXPECT_EQ(p.player_type, c.after);
    EXPECT_EQ(p.ball_type, c.nine ? BALL_NINE : BALL_ANY);
    EXPECT_EQ(p.win, 0);
    EXPECT_EQ(p.player_state, PLAYER_STATE::FIRST_SHOT);
    EXPECT_EQ(p.foul, PLAYER_FOUL::FOUL_NONE);
    EXPECT_EQ(p.nextplayer, 0);
    EXPECT_FALSE(p.isPlayerChanged);
    EXPECT_EQ(p.trophy, Trohpy_Type::None);
    EXPECT_FALSE(p.isTimeOut);
    EXPECT_EQ(t.view.ballNum(), -1);
    EXPECT_EQ(t.view.opponentBallNum(), -1);
    // Left alone by the set-up:
    EXPECT_TRUE(p.rebreak);
    EXPECT_FALSE(p.isBallRemain);
    EXPECT_TRUE(p.masse);
    EXPECT_EQ(p.shotpower_type, SHOTPOWER_TYPE::BIG);
  }
}

// IsPlayer and IsAI are not opposites: for SLAVE both are false, as a remote person shoots. Code
// that needs the local player must ask IsPlayer rather than negate IsAI.
TEST(PlayerRoles, RoleTests) {
  struct Case { PLAYER_TYPE type; bool isPlayer, isNet, isAI; };
  const Case cases[] = {
      {PLAYER_TYPE::STANDALONE, true, false, false},
      {PLAYER_TYPE::MASTER, true, true, false},
      {PLAYER_TYPE::SLAVE, false, true, false},
      {PLAYER_TYPE::AI, false, false, true},
  };
  for (const Case& c : cases) {
    Player p;
    p.player_type = c.type;
    EXPECT_EQ(p.IsPlayer(), c.isPlayer);
    EXPECT_EQ(p.IsNet(), c.isNet);
    EXPECT_EQ(p.IsAI(), c.isAI);
  }
}

TEST(PlayerRoles, StartUpValues) {
  const Player p;
  EXPECT_EQ(p.player_type, PLAYER_TYPE::STANDALONE);
  EXPECT_EQ(p.ball_type, BALL_ANY);
  EXPECT_EQ(p.shotpower_type, SHOTPOWER_TYPE::LITTLE);
  EXPECT_EQ(p.player_state, PLAYER_STATE::FIRST_SHOT);
  // Has to start true: Change_player takes false as a cleared group and would give Pot7Ball to a
  // player who loses the turn before any group is played.
  EXPECT_TRUE(p.isBallRemain);
  EXPECT_EQ(p.win, 0);
  EXPECT_EQ(p.foul, PLAYER_FOUL::FOUL_NONE);
  EXPECT_EQ(p.trophy, Trohpy_Type::None);
  EXPECT_EQ(BallTypeName(BALL_HALF), "BALL_HALF");
  EXPECT_EQ(BallTypeName(BALL_NINE), "BALL_NINE");
}

// ---------------------------------------------------------------------------
// Pocketed-ball report

TEST(BallReport, TournamentCountsStartFromMinusOne) {
  Turn t(Game::Eight);
  t.info.game_type = static_cast<int>(GameType::Tournament);
  t.player.Init(false, false, t.info, t.view);
  // Set after Init, which would put the phase back to FIRST_SHOT and the group to BALL_ANY.
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_FULL;
  t.Play({}, {{2}, {}, {{2, 1}, {3, 0}}});
  // The middle number is the count and the last one the ball: from -1, the 2 is reported with
  // count 0 and the 3 with count 1.
  EXPECT_EQ(t.view.tournamentBalls, (std::vector<std::vector<int>>{{2, 0, 2}, {2, 1, 3}}));
  EXPECT_EQ(t.view.ballsOut, (std::vector<int>{2, 3}));
}

TEST(BallReport, TheKeyBallIsNotMarkedOnTheScreen) {
  Turn t(Game::Nine);
  t.player.player_state = PLAYER_STATE::BALL_DEFINED;
  t.player.ball_type = BALL_NINE;
  // The lowest ball is met first and both balls drop, so the 9 counts as potted, yet the screen
  // list below holds just the 1.
  t.Play({}, {{1}, {1}, {{1, 0}, {9, 3}}});
  EXPECT_EQ(t.view.ballsOut, std::vector<int>{1});
}

// ---------------------------------------------------------------------------
// Texts as the other device shows them

TEST(RemoteTexts, TheReceiverReadsNicknameBlankText) {
  struct Case { std::string_view remote; const char* shown; };
  const Case cases[] = {
      {rules_text::kLowestRemote, "Bob failed to hit the lowest numbered ball"},
      {rules_text::kSolidsRemote, "Bob failed to hit solid Ball"},
      {rules_text::kStripesRemote, "Bob failed to hit stripes Ball"},
      {rules_text::kEightRemote, "Bob failed to hit the 8 ball"},
  };
  // The sender puts the nickname in front of the remote text, as the foul messages in Player do,
  // and the receiver turns the result into the line shown.
  for (const Case& c : cases) EXPECT_EQ(rules_text::RemoteBottomText("Bob" + std::string(c.remote), "Bob"), c.shown);
  // The placeholder gives way to the nickname, and the line break goes without leaving a blank,
  // hence "Bobwins".
  EXPECT_EQ(rules_text::RemoteBottomText("[Name]\nwins", "Bob"), "Bobwins");
}

}  // namespace
}  // namespace pool
