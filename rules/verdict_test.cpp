// The verdict of every kind of shot in 8-ball, 9-ball and the one-ball game,
// from a synthetic event log through the whole turn processing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/player.h"
#include "rules/rules_test_support.h"

namespace pool {
namespace {

using testing_support::Game;
using testing_support::LogShot;
using testing_support::MatchInfo;
using testing_support::RecordingView;
using testing_support::SetupFor;
using testing_support::Shot;

// The phases a turn moves through. An 8-ball break that meets no ball, or that pots the 8, stays
// in FIRST; the other 8-ball breaks lead to OPEN, and from there a legal pot of a ball other than
// the 8 leads to GROUPS. The 9-ball breaks end in GROUPS, even one that misses or is racked again,
// and the one-ball rows stay in FIRST.
constexpr auto FIRST = PLAYER_STATE::FIRST_SHOT;
constexpr auto OPEN = PLAYER_STATE::RACK_HIT;
constexpr auto GROUPS = PLAYER_STATE::BALL_DEFINED;
// Having no foul is not the same as a good shot: potting the 8 on an open table loses the game
// with NONE, and a 9 dropped on the break together with the cue ball gives NONE and a re-break.
// Read foul, win and rebreak together.
constexpr auto NONE = PLAYER_FOUL::FOUL_NONE;
// Expected where a break meets no ball at all, with or without a scratch. A break that meets a
// ball but pots nothing and sends just three balls to cushions gives IN_GAME instead.
constexpr auto ON_FIRST = PLAYER_FOUL::FOUL_ON_FIRST;
constexpr auto IN_GAME = PLAYER_FOUL::FOUL_IN_GAME;
// Shooters come in pairs: when the turn passes, ME and CPU swap, and ONLINE becomes REMOTE.
constexpr auto ME = PLAYER_TYPE::STANDALONE;
constexpr auto CPU = PLAYER_TYPE::AI;
// A wrong first ball by this shooter produces two messages, the local wording for this device and
// an "rpc" one for the other device. The same foul by ME gives just the local wording, and by CPU
// just the wording with the nickname.
constexpr auto ONLINE = PLAYER_TYPE::MASTER;
constexpr auto REMOTE = PLAYER_TYPE::SLAVE;

// This list and the two below name balls already off the table, not balls left on it. With 1 to 6
// gone the solids shooter still owns the 7, so meeting the 8 first is a foul, and dropping 7 and 8
// in one shot loses.
const std::vector<int> kSolidsButSeven = {1, 2, 3, 4, 5, 6};
// With 1 to 7 gone the solids shooter is on the 8: meeting the 12 first is a foul that names the
// 8, and potting the 8 wins unless the cue ball drops too or a different pocket was called.
const std::vector<int> kAllSolids = {1, 2, 3, 4, 5, 6, 7};
// Leaves the 9 as the last object ball. Potting it then wins without any cushion contact, while
// with lower balls still on the table the same lack of contact is a foul and the 9 comes back.
const std::vector<int> kNineOnly = {1, 2, 3, 4, 5, 6, 7, 8};

// One shot, the position before it and the verdict expected after it. The rows fill the fields by
// position, so adding or moving a field means changing every row; lowest and pocket are both int,
// and swapping their values would still compile.
struct VerdictCase {
  const char* what;
  Game game;
  PLAYER_STATE state;       // phase before the shot
  // BALL_FULL is solids and BALL_HALF stripes. Rows in which no groups exist yet use BALL_ANY, and
  // 9-ball rows keep BALL_NINE before and after the shot because both sides play the same balls.
  BALL_TYPE group;          // the shooter's group before the shot
  PLAYER_TYPE shooter;
  // Written by hand rather than worked out from offBefore, so in 9-ball rows the two must agree:
  // with {1, 2} off it is 3, with kNineOnly it is 9. The 8-ball rows leave it at 1 even when all
  // solids are gone.
  int lowest;               // lowest ball on the table before the shot (9-ball)
  // Pocket 0 is a real pocket, so it must not be used for "none". With 0 called, ball 3 falling
  // into 5 is a foul; with 5 called the same shot keeps the turn.
  int pocket;               // called pocket, -1 none
  // LogShot uses these numbers as indices into frame.Balls without a range check, so they must be
  // below the ball count of the game's table.
  std::vector<int> offBefore;
  // Three lists in the order hits, cushions, pockets. {{3}, {3}, {}} means the cue ball met the 3,
  // the 3 met a cushion and nothing dropped, which passes the turn; {{3}, {}, {}} lacks the
  // cushion and is a foul. Each cushion entry also raises the wall count once, which is why a
  // break with four entries is legal and one with three is not. A scratch is a pocket entry for
  // ball 0.
  Shot shot;
  // The verdict:
  PLAYER_STATE stateAfter;
  PLAYER_FOUL foul;
  // 1 when the shot itself passes the turn. It does not tell alone who shoots next: an own ball
  // dropped outside the called pocket leaves it at 0, yet the foul still hands the table to the
  // opponent.
  int nextplayer;
  // The balls are racked again. Who breaks differs by game: the 8 on an 8-ball break leaves the
  // same breaker, while a 9 that drops on the break without winning gives the break to the other
  // player.
  bool rebreak;
  // Seen from the local player, not from the shooter: 1 is a local win, -1 a local loss, 0 play
  // goes on. The computer potting the 8 legally is therefore -1, and potting it too early is 1.
  int win;
  // Differs from shooter in the rows where nextplayer is 1 or a foul is set, and equals it in the
  // others.
  PLAYER_TYPE typeAfter;    // who shoots next
  // Solids and stripes trade places when the side changes: a solids shooter who fouls leaves
  // BALL_HALF here, and one who keeps the turn leaves BALL_FULL.
  BALL_TYPE groupAfter;     // group of the side to shoot next
  // Compared in order and with repeats, in the "kind|text" form of RecordingView. Nickname texts
  // appear as they are before RemoteBottomText cleans them: "AnnName  failed to hit solid  Ball"
  // would be read as "Ann failed to hit solid Ball".
  std::vector<std::string> messages;
  // In the order the balls dropped. The cue ball, the 8 in 8-ball and the 9 in 9-ball are not
  // expected here, nor are balls potted on an 8-ball break; a 9-ball break that pots the 4 does
  // report it.
  std::vector<int> ballsOut;  // reported to the match screen
};

// The prefix is what RecordingView writes when both isLocalMessage and isShouldHide are true; a
// message that should stay would read "bottom-local-stay|". The text is a literal of its own, so
// changing the wording in rules_text means changing it here too.
const std::string kLowestLocal = "bottom-local|You failed to hit the lowest numbered ball first";

// Rows do not depend on one another, so their order is free. In the first open-table row, {{2},
// {}, {{9, 1}, {3, 4}}}, the cue ball meets the 2, then the 9 drops into pocket 1 and the 3 into
// pocket 4. The first ball to drop settles the group, hence BALL_HALF, no change of turn and {9,
// 3} reported. Swapping the two drops would make it a different case.
const VerdictCase kCases[] = {
    // ---- 8-ball break ------------------------------------------------------
    {"8-ball break that pots the 8 re-racks for the same breaker", Game::Eight, FIRST, BALL_ANY, ME, 1, -1, {},
     {{1}, {}, {{8, 2}}}, FIRST, NONE, 0, true, 0, ME, BALL_ANY, {"bottom|8 Ball pocketed! Re-break."}, {}},
    {"8-ball break that misses every ball gives the opponent the break from the kitchen", Game::Eight, FIRST,
     BALL_ANY, ME, 1, -1, {}, {{}, {}, {}}, FIRST, ON_FIRST, 1, false, 0, CPU, BALL_ANY, {"bottom|Wrong shot!"}, {}},
    {"8-ball break that misses and scratches", Game::Eight, FIRST, BALL_ANY, ME, 1, -1, {}, {{}, {0}, {{0, 4}}},
     FIRST, ON_FIRST, 1, false, 0, CPU, BALL_ANY, {"bottom|Wrong shot!"}, {}},
    {"8-ball break with four balls to cushions is legal: open table, turn passes", Game::Eight, FIRST, BALL_ANY, ME,
     1, -1, {}, {{1}, {2, 3, 4, 5}, {}}, OPEN, NONE, 1, false, 0, CPU, BALL_ANY, {}, {}},
    {"8-ball break that pots a ball keeps the breaker at the table", Game::Eight, FIRST, BALL_ANY, ME, 1, -1, {},
     {{1}, {}, {{3, 0}}}, OPEN, NONE, 0, false, 0, ME, BALL_ANY, {}, {}},
    {"8-ball break with three balls to cushions is a foul", Game::Eight, FIRST, BALL_ANY, ME, 1, -1, {},
     {{1}, {2, 3, 4}, {}}, OPEN, IN_GAME, 1, false, 0, CPU, BALL_ANY, {"bottom|Wrong shot!"}, {}},
    {"8-ball break that pots a ball and scratches is a foul", Game::Eight, FIRST, BALL_ANY, ME, 1, -1, {},
     {{1}, {}, {{3, 0}, {0, 5}}}, OPEN, IN_GAME, 1, false, 0, CPU, BALL_ANY, {"bottom|Wrong shot!"}, {}},
    {"8-ball break by the computer that misses", Game::Eight, FIRST, BALL_ANY, CPU, 1, -1, {}, {{}, {}, {}}, FIRST,
     ON_FIRST, 1, false, 0, ME, BALL_ANY, {"bottom|Wrong shot!"}, {}},

    // ---- 8-ball open table -------------------------------------------------
    {"open table: first pocketed 9 with a 3 after it gives stripes", Game::Eight, OPEN, BALL_ANY, ME, 1, -1, {},
     {{2}, {}, {{9, 1}, {3, 4}}}, GROUPS, NONE, 0, false, 0, ME, BALL_HALF, {}, {9, 3}},
    {"open table: first pocketed 2 gives solids", Game::Eight, OPEN, BALL_ANY, ME, 1, -1, {}, {{2}, {}, {{2, 0}}},
     GROUPS, NONE, 0, false, 0, ME, BALL_FULL, {}, {2}},
    {"open table: the 8 loses", Game::Eight, OPEN, BALL_ANY, ME, 1, -1, {}, {{8}, {}, {{8, 3}}}, OPEN, NONE, 0,
     false, -1, ME, BALL_ANY, {"bottom|8 Ball pocketed!"}, {}},
    {"open table: the computer pots the 8, the local player wins", Game::Eight, OPEN, BALL_ANY, CPU, 1, -1, {},
     {{8}, {}, {{8, 3}}}, OPEN, NONE, 0, false, 1, CPU, BALL_ANY, {"bottom|8 Ball pocketed!"}, {}},
    {"open table: white pocketed", Game::Eight, OPEN, BALL_ANY, ME, 1, -1, {}, {{4}, {4}, {{0, 2}}}, OPEN, IN_GAME, 1,
     false, 0, CPU, BALL_ANY, {"bottom|White Ball Pocketed!"}, {}},
    {"open table: nothing pocketed and no cushion", Game::Eight, OPEN, BALL_ANY, ME, 1, -1, {}, {{3}, {}, {}}, OPEN,
     IN_GAME, 1, false, 0, CPU, BALL_ANY, {"bottom|None of balls collided with cushion!"}, {}},
    {"open table: a cushion but no pot passes the turn without a foul", Game::Eight, OPEN, BALL_ANY, ME, 1, -1, {},
     {{3}, {3}, {}}, OPEN, NONE, 1, false, 0, CPU, BALL_ANY, {}, {}},
    {"open table: the cue ball meets nothing but a cushion, no foul", Game::Eight, OPEN, BALL_ANY, ME, 1, -1, {},
     {{}, {0}, {}}, OPEN, NONE, 1, false, 0, CPU, BALL_ANY, {}, {}},
    {"open table: the first ball misses the called pocket", Game::Eight, OPEN, BALL_ANY, ME, 1, 2, {},
     {{4}, {}, {{4, 3}}}, OPEN, IN_GAME, 1, false, 0, CPU, BALL_ANY,
     {"bottom|You must pot a ball on the called pocket"}, {4}},
    {"open table: the first ball drops in the called pocket", Game::Eight, OPEN, BALL_ANY, ME, 1, 3, {},
     {{4}, {}, {{4, 3}, {12, 0}}}, GROUPS, NONE, 0, false, 0, ME, BALL_FULL, {}, {4, 12}},

    // ---- 8-ball with groups --------------------------------------------------
    {"groups: own ball potted keeps the turn", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, {}, {{2}, {}, {{2, 1}}},
     GROUPS, NONE, 0, false, 0, ME, BALL_FULL, {}, {2}},
    {"groups: solids shooter meets a stripe first", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, {}, {{10}, {10}, {}},
     GROUPS, IN_GAME, 1, false, 0, CPU, BALL_HALF, {"bottom0|You have to hit solid balls"}, {}},
    {"groups: online solids shooter meets a stripe first, the other device reads the nickname", Game::Eight, GROUPS,
     BALL_FULL, ONLINE, 1, -1, {}, {{10}, {10}, {}}, GROUPS, IN_GAME, 1, false, 0, REMOTE, BALL_HALF,
     {"bottom0|You have to hit solid balls", "rpc|AnnName  failed to hit solid  Ball"}, {}},
    {"groups: the computer on solids meets a stripe first", Game::Eight, GROUPS, BALL_FULL, CPU, 1, -1, {},
     {{10}, {10}, {}}, GROUPS, IN_GAME, 1, false, 0, ME, BALL_HALF, {"bottom0|BobName  failed to hit solid  Ball"},
     {}},
    {"groups: solids shooter meets the 8 first with one solid left", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1,
     kSolidsButSeven, {{8}, {8}, {}}, GROUPS, IN_GAME, 1, false, 0, CPU, BALL_HALF,
     {"bottom0|You have to hit solid balls"}, {}},
    {"groups: stripes shooter meets a solid first", Game::Eight, GROUPS, BALL_HALF, ME, 1, -1, {}, {{3}, {3}, {}},
     GROUPS, IN_GAME, 1, false, 0, CPU, BALL_FULL, {"bottom0|You have to hit stripes balls"}, {}},
    {"groups: online stripes shooter meets a solid first", Game::Eight, GROUPS, BALL_HALF, ONLINE, 1, -1, {},
     {{3}, {3}, {}}, GROUPS, IN_GAME, 1, false, 0, REMOTE, BALL_FULL,
     {"bottom0|You have to hit stripes balls", "rpc|AnnName  failed to hit stripes  Ball"}, {}},
    {"groups: on the 8, a stripe first", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, kAllSolids, {{12}, {12}, {}},
     GROUPS, IN_GAME, 1, false, 0, CPU, BALL_HALF, {"bottom0|You need to hit 8 ball"}, {}},
    {"groups: the computer on the 8 meets a stripe first", Game::Eight, GROUPS, BALL_FULL, CPU, 1, -1, kAllSolids,
     {{12}, {12}, {}}, GROUPS, IN_GAME, 1, false, 0, ME, BALL_HALF, {"bottom0|BobName  failed to hit the 8 ball"}, {}},
    {"groups: online on the 8, a stripe first", Game::Eight, GROUPS, BALL_FULL, ONLINE, 1, -1, kAllSolids,
     {{12}, {12}, {}}, GROUPS, IN_GAME, 1, false, 0, REMOTE, BALL_HALF,
     {"bottom0|You need to hit 8 ball", "rpc|AnnName  failed to hit the 8 ball"}, {}},
    {"groups: on the 8, the 8 first and missed: the turn passes", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1,
     kAllSolids, {{8}, {8}, {}}, GROUPS, NONE, 1, false, 0, CPU, BALL_HALF, {}, {}},
    {"groups: the cue ball meets nothing", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, {}, {{}, {0}, {}}, GROUPS,
     IN_GAME, 1, false, 0, CPU, BALL_HALF, {"bottom0|You have to hit solid balls"}, {}},
    {"groups: white pocketed", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, {}, {{2}, {2}, {{0, 1}}}, GROUPS, IN_GAME,
     1, false, 0, CPU, BALL_HALF, {"bottom|White Ball Pocketed!"}, {}},
    {"groups: nothing pocketed and no cushion", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, {}, {{2}, {}, {}}, GROUPS,
     IN_GAME, 1, false, 0, CPU, BALL_HALF, {"bottom|None of balls collided with cushion!"}, {}},
    {"groups: own ball outside the called pocket", Game::Eight, GROUPS, BALL_FULL, ME, 1, 0, {}, {{3}, {}, {{3, 5}}},
     GROUPS, IN_GAME, 0, false, 0, CPU, BALL_HALF, {"bottom|You must pot a ball on the called pocket"}, {3}},
    {"groups: own ball in the called pocket", Game::Eight, GROUPS, BALL_FULL, ME, 1, 5, {}, {{3}, {}, {{3, 5}}},
     GROUPS, NONE, 0, false, 0, ME, BALL_FULL, {}, {3}},
    {"groups: a stripe potted by the solids shooter passes the turn", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, {},
     {{2}, {}, {{11, 5}}}, GROUPS, NONE, 1, false, 0, CPU, BALL_HALF, {}, {11}},
    {"groups: the last solid and the 8 in one shot lose", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, kSolidsButSeven,
     {{7}, {}, {{7, 0}, {8, 1}}}, GROUPS, NONE, 0, false, -1, ME, BALL_FULL, {}, {7}},
    {"groups: the 8 after the group is cleared wins", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, kAllSolids,
     {{8}, {}, {{8, 4}}}, GROUPS, NONE, 0, false, 1, ME, BALL_FULL, {}, {}},
    {"groups: the 8 in the called pocket wins", Game::Eight, GROUPS, BALL_FULL, ME, 1, 4, kAllSolids,
     {{8}, {}, {{8, 4}}}, GROUPS, NONE, 0, false, 1, ME, BALL_FULL, {}, {}},
    {"groups: called pocket 2, the 8 falls into 4: loss", Game::Eight, GROUPS, BALL_FULL, ME, 1, 2, kAllSolids,
     {{8}, {}, {{8, 4}}}, GROUPS, NONE, 0, false, -1, ME, BALL_FULL, {}, {}},
    {"groups: the 8 with a scratch loses", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, kAllSolids,
     {{8}, {}, {{8, 4}, {0, 1}}}, GROUPS, IN_GAME, 0, false, -1, CPU, BALL_HALF, {"bottom|White Ball Pocketed!"}, {}},
    {"groups: the 8 while solids remain loses", Game::Eight, GROUPS, BALL_FULL, ME, 1, -1, {}, {{2}, {2}, {{8, 4}}},
     GROUPS, NONE, 0, false, -1, ME, BALL_FULL, {}, {}},
    {"groups: the computer pots the 8 legally, the local player loses", Game::Eight, GROUPS, BALL_HALF, CPU, 1, -1,
     {9, 10, 11, 12, 13, 14, 15}, {{8}, {}, {{8, 4}}}, GROUPS, NONE, 0, false, -1, CPU, BALL_HALF, {}, {}},
    {"groups: the computer loses by potting the 8 early", Game::Eight, GROUPS, BALL_HALF, CPU, 1, -1, {},
     {{8}, {8}, {{8, 4}}}, GROUPS, IN_GAME, 0, false, 1, ME, BALL_FULL, {"bottom0|BobName  failed to hit stripes  Ball"},
     {}},

    // ---- 9-ball break --------------------------------------------------------
    {"9-ball golden break wins at once", Game::Nine, FIRST, BALL_NINE, ME, 1, -1, {}, {{1}, {}, {{9, 2}}}, GROUPS,
     NONE, 0, false, 1, ME, BALL_NINE, {"centre|Golden Break"}, {}},
    {"9-ball golden break by the computer: the local player loses", Game::Nine, FIRST, BALL_NINE, CPU, 1, -1, {},
     {{1}, {}, {{9, 2}}}, GROUPS, NONE, 0, false, -1, CPU, BALL_NINE, {"centre|Golden Break"}, {}},
    {"9-ball golden break with a scratch is no win: the other player re-breaks", Game::Nine, FIRST, BALL_NINE, ME, 1,
     -1, {}, {{1}, {}, {{9, 2}, {0, 4}}}, GROUPS, NONE, 1, true, 0, CPU, BALL_NINE, {kLowestLocal}, {}},
    {"9-ball: the 9 on the break off a higher ball: the other player re-breaks", Game::Nine, FIRST, BALL_NINE, ME, 1,
     -1, {}, {{3}, {}, {{9, 2}}}, GROUPS, NONE, 1, true, 0, CPU, BALL_NINE, {kLowestLocal}, {}},
    {"9-ball legal break that pots a ball keeps the breaker", Game::Nine, FIRST, BALL_NINE, ME, 1, -1, {},
     {{1}, {}, {{4, 1}}}, GROUPS, NONE, 0, false, 0, ME, BALL_NINE, {}, {4}},
    {"9-ball break that pots a ball off a higher ball first", Game::Nine, FIRST, BALL_NINE, ME, 1, -1, {},
     {{2}, {}, {{4, 1}}}, GROUPS, IN_GAME, 0, false, 0, CPU, BALL_NINE, {kLowestLocal}, {4}},
    {"9-ball break with four balls to cushions passes the turn", Game::Nine, FIRST, BALL_NINE, ME, 1, -1, {},
     {{1}, {2, 3, 4, 5}, {}}, GROUPS, NONE, 1, false, 0, CPU, BALL_NINE, {}, {}},
    {"9-ball break that misses every ball", Game::Nine, FIRST, BALL_NINE, ME, 1, -1, {}, {{}, {}, {}}, GROUPS,
     ON_FIRST, 1, false, 0, CPU, BALL_NINE, {"bottom|Wrong shot!"}, {}},
    {"9-ball weak break", Game::Nine, FIRST, BALL_NINE, ME, 1, -1, {}, {{1}, {2}, {}}, GROUPS, IN_GAME, 1, false, 0,
     CPU, BALL_NINE, {"bottom|Wrong shot!"}, {}},
    {"9-ball break that scratches after a pot", Game::Nine, FIRST, BALL_NINE, ME, 1, -1, {},
     {{1}, {}, {{4, 1}, {0, 2}}}, GROUPS, IN_GAME, 1, false, 0, CPU, BALL_NINE, {"bottom|Wrong shot!"}, {4}},

    // ---- 9-ball play ---------------------------------------------------------
    {"9-ball: the 9 off the lowest ball with balls left wins", Game::Nine, GROUPS, BALL_NINE, ME, 3, -1, {1, 2},
     {{3}, {3}, {{9, 0}}}, GROUPS, NONE, 0, false, 1, ME, BALL_NINE, {}, {}},
    {"9-ball: the 9 alone with no cushion contact while balls remain comes back", Game::Nine, GROUPS, BALL_NINE, ME,
     3, -1, {1, 2}, {{3}, {}, {{9, 0}}}, GROUPS, IN_GAME, 1, false, 0, CPU, BALL_NINE,
     {"bottom|None of balls collided with cushion!", kLowestLocal}, {}},
    {"9-ball: the 9 off the lowest ball with a scratch comes back, ball in hand", Game::Nine, GROUPS, BALL_NINE, ME,
     3, -1, {1, 2}, {{3}, {}, {{9, 0}, {0, 1}}}, GROUPS, IN_GAME, 1, false, 0, CPU, BALL_NINE,
     {"bottom|White Ball Pocketed!", kLowestLocal}, {}},
    {"9-ball: the 9 after a higher ball comes back", Game::Nine, GROUPS, BALL_NINE, ME, 3, -1, {1, 2},
     {{5}, {5}, {{9, 0}}}, GROUPS, IN_GAME, 1, false, 0, CPU, BALL_NINE, {kLowestLocal, kLowestLocal}, {}},
    {"9-ball: the 9 alone as the last ball wins", Game::Nine, GROUPS, BALL_NINE, ME, 9, -1, kNineOnly,
     {{9}, {}, {{9, 2}}}, GROUPS, NONE, 0, false, 1, ME, BALL_NINE, {}, {}},
    {"9-ball: the last ball and the 9 together lose", Game::Nine, GROUPS, BALL_NINE, ME, 8, -1,
     {1, 2, 3, 4, 5, 6, 7}, {{8}, {}, {{8, 0}, {9, 2}}}, GROUPS, NONE, 0, false, -1, ME, BALL_NINE, {}, {8}},
    {"9-ball: the last 9 outside the called pocket loses", Game::Nine, GROUPS, BALL_NINE, ME, 9, 1, kNineOnly,
     {{9}, {}, {{9, 2}}}, GROUPS, NONE, 0, false, -1, ME, BALL_NINE, {}, {}},
    {"9-ball: the last 9 in the called pocket wins", Game::Nine, GROUPS, BALL_NINE, ME, 9, 2, kNineOnly,
     {{9}, {}, {{9, 2}}}, GROUPS, NONE, 0, false, 1, ME, BALL_NINE, {}, {}},
    {"9-ball: a legal pot with no cushion keeps the turn", Game::Nine, GROUPS, BALL_NINE, ME, 1, -1, {},
     {{1}, {}, {{1, 0}}}, GROUPS, NONE, 0, false, 0, ME, BALL_NINE, {}, {1}},
    {"9-ball: a pot off a higher ball first", Game::Nine, GROUPS, BALL_NINE, ME, 1, -1, {}, {{2}, {2}, {{2, 0}}},
     GROUPS, IN_GAME, 0, false, 0, CPU, BALL_NINE, {kLowestLocal, kLowestLocal}, {2}},
    {"9-ball: lowest first and a cushion, nothing potted: the turn passes", Game::Nine, GROUPS, BALL_NINE, ME, 1, -1,
     {}, {{1}, {1}, {}}, GROUPS, NONE, 1, false, 0, CPU, BALL_NINE, {}, {}},
    {"9-ball: a higher ball first, nothing potted", Game::Nine, GROUPS, BALL_NINE, ME, 1, -1, {}, {{4}, {4}, {}},
     GROUPS, IN_GAME, 1, false, 0, CPU, BALL_NINE, {kLowestLocal}, {}},
    {"9-ball: no cushion and nothing potted", Game::Nine, GROUPS, BALL_NINE, ME, 1, -1, {}, {{1}, {}, {}}, GROUPS,
     IN_GAME, 1, false, 0, CPU, BALL_NINE, {"bottom|None of balls collided with cushion!"}, {}},
    {"9-ball: white pocketed", Game::Nine, GROUPS, BALL_NINE, ME, 1, -1, {}, {{1}, {1}, {{0, 3}}}, GROUPS, IN_GAME, 1,
     false, 0, CPU, BALL_NINE, {"bottom|White Ball Pocketed!"}, {}},
    {"9-ball: a pot outside the called pocket", Game::Nine, GROUPS, BALL_NINE, ME, 1, 5, {}, {{1}, {}, {{1, 0}}},
     GROUPS, IN_GAME, 0, false, 0, CPU, BALL_NINE, {"bottom|You must pot a ball on the called pocket"}, {1}},
    {"9-ball: the computer misses the lowest ball", Game::Nine, GROUPS, BALL_NINE, CPU, 1, -1, {}, {{4}, {4}, {}},
     GROUPS, IN_GAME, 1, false, 0, ME, BALL_NINE, {"bottom0|BobName  failed to hit the lowest numbered ball"}, {}},
    {"9-ball: online miss of the lowest ball reads the nickname on the other device", Game::Nine, GROUPS, BALL_NINE,
     ONLINE, 1, -1, {}, {{4}, {4}, {}}, GROUPS, IN_GAME, 1, false, 0, REMOTE, BALL_NINE,
     {kLowestLocal, "rpc|AnnName  failed to hit the lowest numbered ball"}, {}},
    {"9-ball: the computer's legal 9: the local player loses", Game::Nine, GROUPS, BALL_NINE, CPU, 3, -1, {1, 2},
     {{3}, {3}, {{9, 0}}}, GROUPS, NONE, 0, false, -1, CPU, BALL_NINE, {}, {}},

    // ---- one-ball game -------------------------------------------------------
    {"one-ball: the ball potted completes the tutorial", Game::One, FIRST, BALL_ANY, ME, 1, -1, {},
     {{1}, {}, {{1, 2}}}, FIRST, NONE, 0, false, 0, ME, BALL_ANY, {}, {}},
    {"one-ball: a miss shows the foul screen and racks again", Game::One, FIRST, BALL_ANY, ME, 1, -1, {},
     {{1}, {1}, {}}, FIRST, IN_GAME, 0, true, 0, CPU, BALL_ANY, {}, {}},
    {"one-ball: a scratch gives no verdict", Game::One, FIRST, BALL_ANY, ME, 1, -1, {}, {{1}, {}, {{0, 3}}}, FIRST,
     NONE, 1, false, 0, CPU, BALL_ANY, {}, {}},
};

// Runs each row through the full turn processing with newly built objects, so neither a ball out
// of play nor a recorded message can carry over from one row to the next.
TEST(Verdicts, EveryShotGivesItsVerdict) {
  for (const VerdictCase& c : kCases) {
    // Adds the row's title to any failure inside this iteration; without it a failed expectation
    // in the loop would not tell which shot it belongs to.
    SCOPED_TRACE(c.what);
    // The setup fixes the number of balls and the game flags that LogShot reads, so it must match
    // the game of the row before the shot is logged.
    PhysicsContext table(SetupFor(c.game));
    Frame frame;
    // Has to come before the turn is processed, as it fills both the event log and the frame. It
    // replaces the empty frame with a full table, takes offBefore away, then logs hits, cushions
    // and drops in that order and marks the dropped balls as out of play.
    LogShot(table, frame, c.offBefore, c.shot);
    // Supplies the nicknames found in the expected texts: "Ann" for the local player and "Bob" for
    // the opponent, which is why the computer's fouls read "BobName".
    GlobalInfo info = MatchInfo();
    RecordingView view;
    view.lowest = c.lowest;
    // RecordingView does not override this, so the value is kept by the RulesView base class and
    // read back through pocketId().
    view.SetPocketId(c.pocket);
    Player player;
    // These three fields are both input and result. They describe the shooter now, and after the
    // call they describe the side to shoot next, so the expectations compare them with the "after"
    // values of the row.
    player.player_type = c.shooter;
    player.player_state = c.state;
    player.ball_type = c.group;

    // Changes the player and the frame in place and reports to the view, so everything checked
    // below is read from objects that were passed in here.
    player.ProcessPlayerTurn(frame, {table, info, view});

    // EXPECT rather than ASSERT lets the remaining checks and rows run after a mismatch, so one
    // run shows the whole difference in a verdict.
    EXPECT_EQ(player.player_state, c.stateAfter);
    EXPECT_EQ(player.foul, c.foul);
    EXPECT_EQ(player.nextplayer, c.nextplayer);
    EXPECT_EQ(player.rebreak, c.rebreak);
    EXPECT_EQ(player.win, c.win);
    EXPECT_EQ(player.player_type, c.typeAfter);
    EXPECT_EQ(player.ball_type, c.groupAfter);
    // Vector equality also catches an extra message, so rows with an empty list assert that the
    // shot shows and sends no text.
    EXPECT_EQ(view.messages, c.messages);
    EXPECT_EQ(view.ballsOut, c.ballsOut);
    // A pocketed cue ball comes back into play, unless the table is racked again
    // or the tutorial (which re-spots it itself) gives no verdict.
    if (!c.rebreak && c.game != Game::One) {
      // Checked after shots without a scratch too, where ball 0 simply never left. After a scratch
      // LogShot has set it out of play, so true here means the turn processing put it back, even
      // when the shot also lost the game, as with the 8 and the cue ball dropping together.
      EXPECT_TRUE(frame.Balls[0].in_game);
    }
  }
}

}  // namespace
}  // namespace pool
