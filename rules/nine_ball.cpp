// The 9-ball phases: the break, and play, where every shot must meet the lowest
// ball first and the 9 wins when it drops legally.

#include "physics/physics_context.h"
#include "rules/player.h"
#include "rules/rules_messages.h"
#include "rules/rules_view.h"

namespace pool {

namespace {

void PutBallBack(Frame& frame, int index) {
  if (index >= 0 && index < static_cast<int>(frame.Balls.size())) frame.Balls[static_cast<size_t>(index)].in_game = true;
}

}  // namespace

PLAYER_STATE Player::NineBallBreak(Frame& frame, const TurnContext& turn) {
  const BallEvents& ev = turn.table.events;
  const int lowest = turn.view.lowest_ball();
  const int first = ev.BM_get_1st_ball_hit();
  const bool white = ev.BM_get_white_out() > 0;

  if (ev.BM_get_ninthball_out() >= 1) {
    // A golden break needs the cue ball to stay on the table: a scratch that
    // drops the 9 off the lowest ball is re-broken like any other 9 on the break.
    if (first == lowest && !white) {
      turn.view.ShowPopupMessage(std::string(rules_text::kGoldenBreak));
      SetResult(true);
      nextplayer = 0;
    } else {
      LowestBallFoulMessage(turn);
      nextplayer = 1;  // the other player re-breaks
      rebreak = true;
      foul = PLAYER_FOUL::FOUL_NONE;
    }
  } else if (ev.BM_get_balls_hit() > 0 && !white &&
             (ev.BM_get_nineball_out() > 0 || ev.BM_get_object_balls_walls_unique() > 3)) {
    if (ev.BM_get_nineball_out() > 0) {
      nextplayer = 0;
      if (first != lowest) {
        foul = PLAYER_FOUL::FOUL_IN_GAME;
        LowestBallFoulMessage(turn);
      }
    }
  } else {
    if (white) PutBallBack(frame, 0);
    Bottom(turn, rules_text::kWrongShot);
    foul = ev.BM_get_balls_hit() > 0 ? PLAYER_FOUL::FOUL_IN_GAME : PLAYER_FOUL::FOUL_ON_FIRST;
  }

  turn.view.EnableHighlighter();
  UploadBallStatus(turn);
  // A 9-ball re-break is played in this phase too.
  return PLAYER_STATE::BALL_DEFINED;
}

PLAYER_STATE Player::NineBallPlay(Frame& frame, const TurnContext& turn) {
  const BallEvents& ev = turn.table.events;
  const int lowest = turn.view.lowest_ball();
  const int first = ev.BM_get_1st_ball_hit();
  const int others = ev.BM_get_nineball_out();
  const bool ninth = ev.BM_get_ninthball_out() >= 1;
  const int pocket = turn.view.pocketId();
  isBallRemain = frame.Balls_in_game(turn.table, BALL_NINE) > 0;

  bool announce = false;
  if (ev.BM_get_white_out() > 0) {
    PutBallBack(frame, 0);
    Bottom(turn, rules_text::kWhitePocketed);
    foul = PLAYER_FOUL::FOUL_IN_GAME;
  } else if (others == 0 && ev.BM_get_balls_walls() == 0 && isBallRemain) {
    Bottom(turn, rules_text::kNoCushion);
    foul = PLAYER_FOUL::FOUL_IN_GAME;
  } else if (ninth) {
    nextplayer = 1;
    if (first == lowest) {
      foul = PLAYER_FOUL::FOUL_NONE;
    } else {
      foul = PLAYER_FOUL::FOUL_IN_GAME;
      LowestBallFoulMessage(turn);
    }
    announce = true;
  } else if (others == 0) {
    nextplayer = 1;
    if (first != lowest) {
      foul = PLAYER_FOUL::FOUL_IN_GAME;
      LowestBallFoulMessage(turn);
    }
    announce = true;
  } else {
    if (pocket != -1 && !ev.CheckOutOwnPocket(false, pocket, true)) {
      Bottom(turn, rules_text::kCalledPocket);
      foul = PLAYER_FOUL::FOUL_IN_GAME;
    }
    if (first != lowest) {
      foul = PLAYER_FOUL::FOUL_IN_GAME;
      LowestBallFoulMessage(turn);
    } else {
      // A legal pot keeps the turn without a cushion contact: the pot itself
      // satisfies the rail rule, as in 8-ball.
      nextplayer = 0;
      turn.view.SetIsFullBall(IsPlayer());
      announce = true;
    }
  }
  if (announce) {
    turn.view.SetFullBall();
    ball_type = BALL_NINE;
  }

  if (others > 0 && ball_type == BALL_NINE) {
    if (first != lowest) {
      foul = PLAYER_FOUL::FOUL_IN_GAME;
      LowestBallFoulMessage(turn);
    }
    nextplayer = 0;  // a foul still passes the turn
    if (others > 1) CheckPocketedBalls(turn);
  }
  UploadBallStatus(turn);

  if (ninth) {
    const int ninthPocket = ev.BM_get_ball_out(9);
    if (isBallRemain && (first != lowest || foul != PLAYER_FOUL::FOUL_NONE)) {
      PutBallBack(frame, 9);
      turn.view.CenterNinethBall();
      isNinthBallPotted = true;
      LowestBallFoulMessage(turn);
      foul = PLAYER_FOUL::FOUL_IN_GAME;
    } else if (isBallRemain) {
      SetResult(true);
      nextplayer = 0;
    } else {
      // The 9 must drop alone when it is the last ball.
      nextplayer = 0;
      SetResult(others == 0 && foul == PLAYER_FOUL::FOUL_NONE && (pocket == -1 || ninthPocket == pocket));
    }
  }

  turn.view.EnableHighlighter();
  return PLAYER_STATE::BALL_DEFINED;
}

}  // namespace pool
