// The one-ball tutorial: one object ball, always in the break phase.

#include "physics/physics_context.h"
#include "rules/player.h"
#include "rules/rules_view.h"

namespace pool {

PLAYER_STATE Player::OneBallShot(Frame& /*frame*/, const TurnContext& turn) {
  const BallEvents& ev = turn.table.events;
  if (ev.BM_get_white_out() > 0) return PLAYER_STATE::FIRST_SHOT;  // no verdict: the turn passes
  const int potted = ev.BM_get_oneball_out();
  if (potted > 0 || ev.BM_get_object_balls_walls_unique() > 3) {
    if (potted > 0) {
      nextplayer = 0;  // the tutorial is complete
      turn.view.OneBallPotted();
    }
  } else {
    nextplayer = 0;
    rebreak = true;
    foul = PLAYER_FOUL::FOUL_IN_GAME;
    turn.view.ShowOneBallFoul();
  }
  return PLAYER_STATE::FIRST_SHOT;
}

}  // namespace pool
