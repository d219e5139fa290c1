/*
 * Closes a shot: the rules run on the last frame, and the host is then told what to do from what
 * they left in the player. ProcessPlayerTurn comes first because win, foul, rebreak and the side
 * to shoot are all read after it. A watching device skips that part and only hands on a verdict
 * that has arrived. Both roles end in the same per-shot reset, except in the one-ball game, which
 * returns before it.
 */
#include "shot/turn_end.h"

#include "physics/physics_context.h"

namespace pool {

namespace {
constexpr const char* kYourTurn = "YOUR TURN";
constexpr const char* kOpponentsTurn = "OPPONENT S TURN";
}  // namespace

void TurnEnd::onPlayingEnded(Frame& currentFrame, Player& player, const TurnContext& turn, TurnEndHost& host,
                             bool& is_playing, bool mOneBallTutorial) {
  ++passes;
  host.HideHints();
  host.ResetSpin();

  // Taken before the rules run, because they can change player_type: a MASTER that misses is a
  // SLAVE afterwards and must still send its verdict.
  const bool shotHere = player.player_type != PLAYER_TYPE::SLAVE;
  if (!shotHere) {
    if (playend_received && received) host.EndPlaying(*received);
  } else {
    player.ProcessPlayerTurn(currentFrame, turn);

    if (turn.table.setup.isOneBall) {
      host.ResetCueDisplacement();
      host.CenterWhiteBall(true);
      host.SetMyTurn(true);
      is_playing = false;
      if (!mOneBallTutorial) host.EnablePlayMode();
      return;
    }

    if (player.win != 0) host.GameEnd();
    if (player.foul != PLAYER_FOUL::FOUL_NONE) {
      host.ResetCueDisplacement();
      const bool fallbackBreak = host.BreakByComputerFallback();
      host.CenterWhiteBall(player.foul == PLAYER_FOUL::FOUL_ON_FIRST || fallbackBreak);
      if (fallbackBreak) host.SetFirstShoot(false);
      // player_type now names the side that shoots next. The computer may move the ball but gets
      // no hand, and an online player gets neither from here.
      if (player.player_type == PLAYER_TYPE::STANDALONE) {
        host.ShowHand();
        host.SetMoveAvailable(true);
      } else if (player.player_type == PLAYER_TYPE::AI) {
        host.SetMoveAvailable(true);
      }
    }
    if (player.rebreak) {
      // Replaces the frame before the verdict is built, so the text sent below describes the new
      // rack.
      currentFrame = host.SetInitialPosition();
      host.SetFirstShoot(true);
      host.SetMoveAvailable(true);
    }

    // The turn goes to the side now to shoot.
    if (player.IsPlayer()) {
      isTurnShownOpponent = false;
      host.EnableBoosts(true);
      host.SetMyTurn(true);
      // The latch stays set while the same side keeps shooting, so a second pot in a row shows no
      // new banner. Only a turn of the other side clears it.
      if (!isTurnShown) {
        if (!player.IsNet()) host.ShowPopupMessage(kYourTurn);
        isTurnShown = true;
        isTurnShownOpponent = false;
      }
    } else {
      isTurnShown = false;
      host.EnableBoosts(false);
      host.SetMyTurn(false);
      if (!isTurnShownOpponent) {
        host.ShowPopupMessage(kOpponentsTurn);
        isTurnShown = false;
        isTurnShownOpponent = true;
      }
      host.ShowOpponentClock();
    }
    host.GetMyNextLegalBallToShoot();
    host.DisableEffectForBall();

    if (player.IsNet()) {
      Verdict v;
      v.frameText = currentFrame.GetString();
      v.turn_change = player.turn_change;
      v.str_balltype = std::string(BallTypeName(player.ball_type));
      v.win_or_lose = player.win;
      v.foul = static_cast<int>(player.foul);
      v.state = static_cast<int>(player.player_state);
      host.SendVerdict(v);
    }
    is_playing = false;
  }

  // Per-shot reset, every role.
  player.shotpower_type = SHOTPOWER_TYPE::LITTLE;
  player.is_longline = false;
  player.show_wallline = false;
  player.isTimeOut = false;
  is_playing = false;
  host.ResetAfterShot();
  if (player.win != 0) host.HideClockPictures();
  if (host.ballSelected()) host.ShowEightBallMarkers();
}

}  // namespace pool
