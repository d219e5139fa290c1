/*
 * Turns a finished shot into a verdict and decides who shoots next. ProcessPlayerTurn resets the
 * verdict fields, lets the handler for the current phase and game fill them in, and then reads
 * them to pass the turn, stop on a result or ask for a pocket call. The handlers and the helpers
 * here share the Player's fields, so the order matters: whatever depends on who shot must run
 * before Change_player swaps the roles and groups.
 */
#include "rules/player.h"

#include "physics/physics_context.h"
#include "rules/rules_messages.h"
#include "rules/rules_view.h"
#include "server/global_info.h"

namespace pool {

std::string_view BallTypeName(BALL_TYPE type) {
  switch (type) {
    case BALL_ANY: return "BALL_ANY";
    case BALL_HALF: return "BALL_HALF";
    case BALL_FULL: return "BALL_FULL";
    case BALL_NINE: return "BALL_NINE";
  }
  // Reached by a value outside the four enumerators, which then reads as an open group.
  return "BALL_ANY";
}

bool NeedsPocketCall(const Bet& bet, bool isNineBallGame, int groupBallsLeft) {
  if (bet.callAllShots) return true;
  // The other game's flag is ignored: tier 3 sets call8Ball alone, so in 9-ball it does not ask
  // even with no ball left.
  const bool gameFlag = isNineBallGame ? bet.call9Ball : bet.call8Ball;
  return gameFlag && groupBallsLeft == 0;
}

// ---------------------------------------------------------------------------
// Match set-up and turn processing

void Player::Init(bool isAI, bool isNineBallGame, const GlobalInfo& info, RulesView& view) {
  ball_type = isNineBallGame ? BALL_NINE : BALL_ANY;
  // In the other cases player_type keeps the value it had before the call, so it must be set
  // beforehand.
  if (isAI && !info.IsFriendMatch() && !view.IsMatch()) player_type = PLAYER_TYPE::STANDALONE;
  win = 0;
  player_state = PLAYER_STATE::FIRST_SHOT;
  foul = PLAYER_FOUL::FOUL_NONE;
  nextplayer = 0;
  isPlayerChanged = false;
  trophy = Trohpy_Type::None;
  isTimeOut = false;
  // Starting at -1 makes the first ball reported in a tournament carry count 0.
  view.ballNum() = -1;
  view.opponentBallNum() = -1;
}

void Player::ProcessPlayerTurn(Frame& lastFrame, const TurnContext& turn) {
  turn_change = false;
  rebreak = false;
  // The turn passes by default; a handler sets 0 to let the shooter go on.
  nextplayer = 1;
  foul = PLAYER_FOUL::FOUL_NONE;

  // The flag is read but not cleared here, so if it stays true the next call is a time-out too.
  if (isTimeOut) {
    // The shot's events are not looked at: the clock ran out before a stroke.
    turn.view.ShowBlink(false, -1);
    Bottom(turn, rules_text::kTimeRunOut);
    // player_state is left as it is, so a time-out on the break leaves the break still to be
    // played.
    foul = player_state != PLAYER_STATE::FIRST_SHOT ? PLAYER_FOUL::FOUL_IN_GAME : PLAYER_FOUL::FOUL_ON_FIRST;
    Change_player(turn);
  } else {
    switch (player_state) {
      case PLAYER_STATE::FIRST_SHOT: player_state = ProcessFirstShotState(lastFrame, turn); break;
      case PLAYER_STATE::RACK_HIT: player_state = ProcessRackHitState(lastFrame, turn); break;
      // Both handlers of this phase return BALL_DEFINED, so there is no new phase to store.
      case PLAYER_STATE::BALL_DEFINED: ProcessBallDefinedState(lastFrame, turn); break;
    }
    // A foul outweighs nextplayer: a shooter who pots an own ball but fouls has nextplayer 0 and
    // still loses the turn.
    if (foul != PLAYER_FOUL::FOUL_NONE || nextplayer > 0) Change_player(turn);
    if (win != 0) return;
  }

  // Counted after a possible Change_player, so ball_type is already the group of whoever shoots
  // next.
  const int groupLeft = lastFrame.Balls_in_game(turn.table, ball_type);
  if (NeedsPocketCall(turn.info.curBet, turn.table.setup.isNineBallGame, groupLeft)) turn.view.ShowBlink(true, -1);
}

void Player::Change_player(const TurnContext& turn) {
  if (IsPlayer()) {
    // Looks at the player who is leaving the table, so it must precede the role swap. The trophy
    // test also has to come before isPlayerChanged is set, or it could not succeed.
    if (!isPlayerChanged && !isBallRemain) trophy = Trohpy_Type::Pot7Ball;
    if (ball_type != BALL_ANY) isPlayerChanged = true;
  }

  switch (player_type) {
    case PLAYER_TYPE::STANDALONE: player_type = PLAYER_TYPE::AI; break;
    case PLAYER_TYPE::AI: player_type = PLAYER_TYPE::STANDALONE; break;
    case PLAYER_TYPE::MASTER: player_type = PLAYER_TYPE::SLAVE; break;
    case PLAYER_TYPE::SLAVE: player_type = PLAYER_TYPE::MASTER; break;
  }
  // Evaluated after the swap, so this is the cue of the incoming shooter.
  const int cue_id = IsPlayer() ? turn.info.myProfile.cue_id : turn.info.opponentProfile.cue_id;

  // BALL_ANY and BALL_NINE match neither branch and stay, as both sides share them.
  if (ball_type == BALL_FULL)
    ball_type = BALL_HALF;
  else if (ball_type == BALL_HALF)
    ball_type = BALL_FULL;

  turn.view.SetPocketId(-1);
  if (!turn.table.setup.isOneBall) turn_change = true;
  turn.view.UpdateTopMask();
  turn.view.SetCueTexture(cue_id);
  if (!IsNet()) turn.view.SendBallEffectCue(cue_id);
}

PLAYER_STATE Player::ProcessFirstShotState(Frame& lastFrame, const TurnContext& turn) {
  isNinthBallPotted = false;
  if (turn.table.setup.isOneBall) return OneBallShot(lastFrame, turn);
  if (turn.table.setup.isNineBallGame) return NineBallBreak(lastFrame, turn);
  return EightBallBreak(lastFrame, turn);
}

// Only 8-ball gets here, because the 9-ball break goes straight to BALL_DEFINED and the tutorial
// stays in FIRST_SHOT.
PLAYER_STATE Player::ProcessRackHitState(Frame& lastFrame, const TurnContext& turn) {
  return EightBallOpenTable(lastFrame, turn);
}

PLAYER_STATE Player::ProcessBallDefinedState(Frame& lastFrame, const TurnContext& turn) {
  if (turn.table.setup.isNineBallGame) return NineBallPlay(lastFrame, turn);
  return EightBallGroups(lastFrame, turn);
}

void Player::CheckPocketedBalls(const TurnContext& turn) {
  // The handlers call this once foul is settled; called earlier, it could reward a foul shot.
  if (foul == PLAYER_FOUL::FOUL_NONE && IsPlayer() && turn.table.events.Get2BallSamePocket(ball_type == BALL_HALF))
    trophy = Trohpy_Type::Pocket2Balls;
}

// ---------------------------------------------------------------------------
// Verdict helpers

void Player::Bottom(const TurnContext& turn, std::string_view text) const {
  turn.view.ShowPopupMessageBottom(std::string(text), false, true);
}

void Player::LowestBallFoulMessage(const TurnContext& turn) const {
  if (IsAI()) {
    turn.view.ShowPopupMessageBottom0(turn.info.opponentProfile.Nickname + std::string(rules_text::kLowestRemote), true);
    return;
  }
  turn.view.ShowPopupMessageBottom(std::string(rules_text::kLowestLocal), true, true);
  if (IsNet())
    turn.view.SendBottomMessageRPC(turn.info.myProfile.Nickname + std::string(rules_text::kLowestRemote), true);
}

void Player::GroupFoulMessage(const TurnContext& turn, std::string_view local, std::string_view remote) const {
  if (IsAI()) {
    turn.view.ShowPopupMessageBottom0(turn.info.opponentProfile.Nickname + std::string(remote), true);
    return;
  }
  turn.view.ShowPopupMessageBottom0(std::string(local), true);
  if (IsNet()) turn.view.SendBottomMessageRPC(turn.info.myProfile.Nickname + std::string(remote), true);
}

// Call it while player_type still names the shooter. When the computer wins, 1 becomes -1; when it
// loses, -1 becomes 1.
void Player::SetResult(bool shooterWins) {
  const int fromShooter = shooterWins ? 1 : -1;
  win = IsAI() ? -fromShooter : fromShooter;
}

namespace {

// The event log's report asks who shot and whether this is a tournament: the
// rules answer those; the match screen and the tournament state the rest.
class StatusReport final : public BallStatusTarget {
 public:
  StatusReport(const Player& player, const GlobalInfo& info, RulesView& view)
      : player_(player), info_(info), view_(view) {}
  void SetBallOut(int number) override { view_.SetBallOut(number); }
  bool IsTournament() const override { return info_.IsTournament(); }
  bool IsMatch() const override { return view_.IsMatch(); }
  int pos() const override { return view_.pos(); }
  int opponentPos() const override { return view_.opponentPos(); }
  bool IsPlayer() const override { return player_.IsPlayer(); }
  // Hands out a reference, so the event log counts directly in the view's own counter.
  int& ballNum() override { return view_.ballNum(); }
  int& opponentBallNum() override { return view_.opponentBallNum(); }
  void SetTournamentBall(int p, int count, int ball) override { view_.SetTournamentBall(p, count, ball); }

 private:
  const Player& player_;
  const GlobalInfo& info_;
  RulesView& view_;
};

}  // namespace

void Player::UploadBallStatus(const TurnContext& turn) const {
  // The report asks the player who shot, so it has to be made before the turn changes. It holds
  // references and lives for this call alone.
  StatusReport report(*this, turn.info, turn.view);
  turn.table.events.UpLoadBallStatus(report, turn.table.setup.isNineBallGame, turn.table.setup.isOneBall);
}

}  // namespace pool
