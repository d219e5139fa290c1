#pragma once
// The rules state of one match on one device: who shoots, which group each side
// plays, the phase of the rack, and the verdict of the last shot. The device
// that simulated a shot runs ProcessPlayerTurn on its last frame; the phase
// handlers read the shot's event log and write their verdict here.
//
// Contents: enumerations; TurnContext (what a turn reads); Player (state,
// roles, turn processing, phase handlers); the pocket-call rule.

#include <string_view>

#include "physics/frame.h"
#include "rules/data/bet.h"

namespace pool {

class GlobalInfo;
class PhysicsContext;
class RulesView;

/// Who is to shoot, seen from this device.
enum class PLAYER_TYPE {
  STANDALONE = 0,  ///< the local player, against the computer or offline
  MASTER = 1,      ///< the local player, online
  SLAVE = 2,       ///< the remote player, online
  AI = 3,          ///< the computer opponent
};

/// Phase of the rack.
enum class PLAYER_STATE {
  FIRST_SHOT = 0,    ///< break pending
  RACK_HIT = 1,      ///< open table after a legal 8-ball break
  BALL_DEFINED = 2,  ///< groups assigned (8-ball), or play after the break (9-ball)
};

/// Foul committed by the last shot.
enum class PLAYER_FOUL {
  FOUL_NONE = 0,
  FOUL_ON_FIRST = 1,  ///< on the break: ball in hand behind the kitchen line
  FOUL_IN_GAME = 2,   ///< ball in hand anywhere
};

/// Stroke strength class of the next shot.
enum class SHOTPOWER_TYPE { BIG = 0, LITTLE = 1, MASSE = 2 };

/// Feat earned by the local player in this rack.
enum class Trohpy_Type {
  None = 0,
  Pot7Ball = 1,      ///< the whole group potted without losing the turn
  Pot8Ball = 2,      ///< the 8 potted to win without losing the turn since the groups were set
  Pocket2Balls = 3,  ///< two balls of the own group in one pocket in one shot
};

/// Name of a group as it crosses to the other device ("BALL_ANY", ...).
std::string_view BallTypeName(BALL_TYPE type);

/// What one turn's processing reads and acts on.
struct TurnContext {
  const PhysicsContext& table;  ///< the game set-up and the shot's event log
  GlobalInfo& info;             ///< profiles (nicknames, cues), the current tier
  RulesView& view;              ///< match screen, cue controller, tutorial, tournament
};

/// True when the next shooter must call a pocket: the tier calls every shot, or
/// the game's own flag (call9Ball in 9-ball, call8Ball otherwise) is set and the
/// next shooter's group has no ball left (`groupBallsLeft`).
bool NeedsPocketCall(const Bet& bet, bool isNineBallGame, int groupBallsLeft);

class Player {
 public:
  PLAYER_TYPE player_type = PLAYER_TYPE::STANDALONE;  ///< who shoots next
  BALL_TYPE ball_type = BALL_ANY;                     ///< group of the side to shoot
  SHOTPOWER_TYPE shotpower_type = SHOTPOWER_TYPE::LITTLE;  ///< back to LITTLE after every shot
  PLAYER_STATE player_state = PLAYER_STATE::FIRST_SHOT;
  bool show_wallline = false;     ///< wall-line boost active for this shot
  bool masse = false;             ///< masse boost active for this shot
  bool is_longline = false;       ///< long-line boost active for this shot
  bool rebreak = false;           ///< the verdict asks for a new rack and a new break
  bool isPlayerChanged = false;   ///< the local player lost the turn since the groups were set
  bool turn_change = false;       ///< the last verdict passed the turn
  bool isTimeOut = false;         ///< the shooter's clock ran out: the turn end is a time-out foul
  bool isBallRemain = true;       ///< the shooter's group still has balls after the last shot
  bool isNinthBallPotted = false;  ///< the 9 was potted illegally and goes back to its spot
  int win = 0;                    ///< 1 the local player won, -1 lost, 0 playing
  int nextplayer = 0;             ///< 1 the turn passes after this shot
  PLAYER_FOUL foul = PLAYER_FOUL::FOUL_NONE;
  Trohpy_Type trophy = Trohpy_Type::None;

  /// The local player is to shoot.
  bool IsPlayer() const { return player_type == PLAYER_TYPE::STANDALONE || player_type == PLAYER_TYPE::MASTER; }
  /// An online match.
  bool IsNet() const { return player_type == PLAYER_TYPE::MASTER || player_type == PLAYER_TYPE::SLAVE; }
  /// The computer is to shoot.
  bool IsAI() const { return player_type == PLAYER_TYPE::AI; }

  /// Prepares a new rack. Against the computer the local side becomes
  /// STANDALONE, except in friend and tournament matches; the tournament ball
  /// counters go to -1.
  void Init(bool isAI, bool isNineBallGame, const GlobalInfo& info, RulesView& view);

  /// Processes the shot that just ended on this device (`lastFrame` is its last
  /// frame; a pocketed cue ball or a re-spotted 9 is put back in play in it).
  void ProcessPlayerTurn(Frame& lastFrame, const TurnContext& turn);

  /// Passes the turn.
  void Change_player(const TurnContext& turn);

  // Phase handlers; each returns the next phase.
  PLAYER_STATE ProcessFirstShotState(Frame& lastFrame, const TurnContext& turn);
  PLAYER_STATE ProcessRackHitState(Frame& lastFrame, const TurnContext& turn);
  PLAYER_STATE ProcessBallDefinedState(Frame& lastFrame, const TurnContext& turn);
  /// Two balls of the group in one pocket, without a foul, by the local player.
  void CheckPocketedBalls(const TurnContext& turn);

 private:
  PLAYER_STATE EightBallBreak(Frame& frame, const TurnContext& turn);
  PLAYER_STATE EightBallOpenTable(Frame& frame, const TurnContext& turn);
  PLAYER_STATE EightBallGroups(Frame& frame, const TurnContext& turn);
  PLAYER_STATE NineBallBreak(Frame& frame, const TurnContext& turn);
  PLAYER_STATE NineBallPlay(Frame& frame, const TurnContext& turn);
  PLAYER_STATE OneBallShot(Frame& frame, const TurnContext& turn);

  /// Bottom message with the usual flags: sent online, auto-hiding.
  void Bottom(const TurnContext& turn, std::string_view text) const;
  /// A foul message with a local and a remote text, shown by who shot.
  void LowestBallFoulMessage(const TurnContext& turn) const;
  void GroupFoulMessage(const TurnContext& turn, std::string_view local, std::string_view remote) const;
  /// `shooterWins` from the shooter's side, stored from the local player's.
  void SetResult(bool shooterWins);
  /// Reports the pocketed balls to the match screen and the tournament state.
  void UploadBallStatus(const TurnContext& turn) const;
};

}  // namespace pool
