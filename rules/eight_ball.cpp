// The 8-ball phases: the break, the open table and play with groups.

#include "physics/physics_context.h"
#include "rules/player.h"
#include "rules/rules_messages.h"
#include "rules/rules_view.h"

namespace pool {

namespace {

void PutCueBallBack(Frame& frame) {
  if (!frame.Balls.empty()) frame.Balls[0].in_game = true;
}

}  // namespace

PLAYER_STATE Player::EightBallBreak(Frame& frame, const TurnContext& turn) {
  const BallEvents& ev = turn.table.events;
  if (ev.BM_get_black_out() >= 1) {
    Bottom(turn, rules_text::kEightOnBreak);
    nextplayer = 0;  // the same player breaks again after the re-rack
    rebreak = true;
    foul = PLAYER_FOUL::FOUL_NONE;
    return PLAYER_STATE::FIRST_SHOT;
  }
  const bool white = ev.BM_get_white_out() > 0;
  if (ev.BM_get_balls_hit() == 0) {
    if (white) PutCueBallBack(frame);
    Bottom(turn, rules_text::kWrongShot);
    foul = PLAYER_FOUL::FOUL_ON_FIRST;  // the opponent breaks from behind the kitchen line
    return PLAYER_STATE::FIRST_SHOT;
  }
  const int potted = ev.BM_get_balls_out_total();
  if (!white && (potted >= 1 || ev.BM_get_object_balls_walls_unique() > 3)) {
    if (potted > 0) nextplayer = 0;
    return PLAYER_STATE::RACK_HIT;
  }
  if (white) PutCueBallBack(frame);
  Bottom(turn, rules_text::kWrongShot);
  foul = PLAYER_FOUL::FOUL_IN_GAME;
  return PLAYER_STATE::RACK_HIT;
}

PLAYER_STATE Player::EightBallOpenTable(Frame& frame, const TurnContext& turn) {
  const BallEvents& ev = turn.table.events;
  if (ev.BM_get_ball_out(8) >= 0) {
    Bottom(turn, rules_text::kEightPocketed);
    SetResult(false);
    nextplayer = 0;
    return PLAYER_STATE::RACK_HIT;
  }
  // The open table does not ask which ball the cue ball met first: a shot that
  // touches nothing but sends a ball to a cushion is no foul here.
  const int potted = ev.BM_get_balls_out_total();
  if (ev.BM_get_white_out() > 0) {
    PutCueBallBack(frame);
    Bottom(turn, rules_text::kWhitePocketed);
    foul = PLAYER_FOUL::FOUL_IN_GAME;
  } else if (potted == 0 && ev.BM_get_balls_walls() == 0) {
    Bottom(turn, rules_text::kNoCushion);
    foul = PLAYER_FOUL::FOUL_IN_GAME;
  } else if (potted == 0) {
    // A cushion was touched: no foul, the turn passes.
  } else {
    const int pocket = turn.view.pocketId();
    if (pocket == -1 || ev.GetOutPocket(1) == pocket) {
      nextplayer = 0;
      ball_type = ev.BM_get_nth_ball_out(1) > 8 ? BALL_HALF : BALL_FULL;
      turn.view.SetIsFullBall(IsPlayer() ? ball_type == BALL_FULL : ball_type == BALL_HALF);
      turn.view.SetFullBall();
      UploadBallStatus(turn);
      const int own = ball_type == BALL_HALF ? ev.BM_get_balls_out_half() : ev.BM_get_balls_out_full();
      if (own > 1) CheckPocketedBalls(turn);
      return PLAYER_STATE::BALL_DEFINED;
    }
    Bottom(turn, rules_text::kCalledPocket);
    foul = PLAYER_FOUL::FOUL_IN_GAME;
  }
  UploadBallStatus(turn);
  return PLAYER_STATE::RACK_HIT;
}

PLAYER_STATE Player::EightBallGroups(Frame& frame, const TurnContext& turn) {
  const BallEvents& ev = turn.table.events;
  const bool half = ball_type == BALL_HALF;
  const int own = half ? ev.BM_get_balls_out_half() : ev.BM_get_balls_out_full();
  const int first = ev.BM_get_1st_ball_hit();
  const int pocket = turn.view.pocketId();
  isBallRemain = frame.Balls_in_game(turn.table, ball_type) > 0;
  turn.view.ClearFirstShoot();

  if (ev.BM_get_white_out() > 0) {
    PutCueBallBack(frame);
    Bottom(turn, rules_text::kWhitePocketed);
    foul = PLAYER_FOUL::FOUL_IN_GAME;
  } else if (ev.BM_get_balls_out_total() == 0 && ev.BM_get_balls_walls() == 0 && isBallRemain) {
    Bottom(turn, rules_text::kNoCushion);
    foul = PLAYER_FOUL::FOUL_IN_GAME;
  } else {
    if (own > 0 && pocket != -1 && !ev.CheckOutOwnPocket(half, pocket, false)) {
      Bottom(turn, rules_text::kCalledPocket);
      foul = PLAYER_FOUL::FOUL_IN_GAME;
    }
    // The 8 is only a legal first ball once the group is cleared, and not in
    // the shot that clears it.
    const bool onGroup = own > 0 || isBallRemain;
    const bool otherGroupFirst = half ? (first >= 1 && first <= 7) : first >= 9;
    if (otherGroupFirst || ev.BM_get_balls_hit() == 0 || (first == 8 && onGroup)) {
      foul = PLAYER_FOUL::FOUL_IN_GAME;
      if (!onGroup)
        GroupFoulMessage(turn, rules_text::kEightLocal, rules_text::kEightRemote);
      else if (half)
        GroupFoulMessage(turn, rules_text::kStripesLocal, rules_text::kStripesRemote);
      else
        GroupFoulMessage(turn, rules_text::kSolidsLocal, rules_text::kSolidsRemote);
    }
  }

  if (own > 0) nextplayer = 0;
  if (own > 1) CheckPocketedBalls(turn);
  UploadBallStatus(turn);

  const int eightPocket = ev.BM_get_ball_out(8);
  if (eightPocket >= 0) {
    nextplayer = 0;
    const bool wins = own == 0 && foul == PLAYER_FOUL::FOUL_NONE && !isBallRemain &&
                      (pocket == -1 || eightPocket == pocket);
    if (wins && IsPlayer() && !isPlayerChanged) trophy = Trohpy_Type::Pot8Ball;
    SetResult(wins);
  }
  return PLAYER_STATE::BALL_DEFINED;
}

}  // namespace pool
