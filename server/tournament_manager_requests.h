#pragma once
// The two older bracket requests of the tournament API (namespace
// TournamentManager). They exist with their records; no road of the game sends
// them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/net_base.h"

namespace pool::TournamentManager {

/// One bracket player as the older API describes it.
struct ProfileT {
  int32_t Id = 0;
  bool isAI = false;
  std::string nickname;
  int32_t level = 0;
  int32_t rank = 0;
  std::string avatarId;

  /// "ID: 3, IsAI: False, Nickname: Ann, Level: 4, Rank: 2, Avatar: 12".
  std::string ToString() const;
};

/// One game of a bracket, with both players flattened into prefixed keys.
struct GameStatus {
  std::string game_type;
  int32_t id = 0, t_id = 0, position = 0, ball_type = 0, balls_set = 0, shot_turn = 0, state = 0, winner = 0;
  std::string player1_nickname, player1_avatar;
  int32_t player1_id = 0, player1_AI = 0, player1_level = 0, player1_rank = 0;
  std::string player2_nickname, player2_avatar;
  int32_t player2_id = 0, player2_AI = 0, player2_level = 0, player2_rank = 0;
  /// Built from the flattened keys once the reply has been read.
  ProfileT player1, player2;

  void BindJson(JsonFields& f);
  void BuildPlayers();
};

struct TournamentStatus {
  int32_t tr_state = 0, games_id = 0, games_state = 0, player1_id = 0, player2_id = 0, player1_AI = 0, player2_AI = 0;
  void BindJson(JsonFields& f);
};

/// A bracket's state and games. The query carries "userId" twice (its own and the hub's).
class GetTournamentStatus : public NetDataAnalysisBase {
 public:
  GetTournamentStatus(int32_t trId, int32_t userId, std::function<void(GetTournamentStatus&)> callback)
      : trId_(trId), userId_(userId), callback_(std::move(callback)) {}
  std::string_view endpoint() const override { return "GetTrStatus"; }
  bool tournamentApp() const override { return true; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t state = 0;
  std::vector<GameStatus> t_games{GameStatus{}};
  TournamentStatus t_info;

 private:
  int32_t trId_, userId_;
  std::function<void(GetTournamentStatus&)> callback_;
};

/// Joins a bracket of a stake; the callback gets the bracket id, or -1 after a failed transfer.
class JoinTournament : public NetDataAnalysisBase {
 public:
  JoinTournament(int32_t tBet, int32_t userId, std::function<void(int32_t)> callback)
      : tBet_(tBet), userId_(userId), callback_(std::move(callback)) {}
  std::string_view endpoint() const override { return "JoinTournament"; }
  bool tournamentApp() const override { return true; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;
  void Failure() override;

  int32_t tournament_id = 0, state = 0, status = 0;

 private:
  int32_t tBet_, userId_;
  std::function<void(int32_t)> callback_;
};

}  // namespace pool::TournamentManager
