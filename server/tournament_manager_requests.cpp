/*
 * Builds the parameters of the tournament status and join requests, binds their JSON replies to
 * fields and hands the results to callbacks. A status reply passes on the whole request object, a
 * join only the tournament id.
 */
#include "server/tournament_manager_requests.h"

namespace pool::TournamentManager {

std::string ProfileT::ToString() const {
  return "ID: " + std::to_string(Id) + ", IsAI: " + (isAI ? "True" : "False") + ", Nickname: " + nickname +
         ", Level: " + std::to_string(level) + ", Rank: " + std::to_string(rank) + ", Avatar: " + avatarId;
}

void GameStatus::BindJson(JsonFields& f) {
  f("game_type", game_type);
  f("id", id);
  f("t_id", t_id);
  f("position", position);
  f("ball_type", ball_type);
  f("balls_set", balls_set);
  f("shot_turn", shot_turn);
  f("state", state);
  f("winner", winner);
  f("player1_nickname", player1_nickname);
  f("player1_avatar", player1_avatar);
  f("player1_id", player1_id);
  f("player1_AI", player1_AI);
  f("player1_level", player1_level);
  f("player1_rank", player1_rank);
  f("player2_nickname", player2_nickname);
  f("player2_avatar", player2_avatar);
  f("player2_id", player2_id);
  f("player2_AI", player2_AI);
  f("player2_level", player2_level);
  f("player2_rank", player2_rank);
}

// Gathers the flat player1_ and player2_ fields into two profiles. It copies, so it has to run
// after the fields are read. Values are matched by position, and only an AI value of exactly 1
// marks a computer player; 0 or 2 does not.
void GameStatus::BuildPlayers() {
  player1 = {player1_id, player1_AI == 1, player1_nickname, player1_level, player1_rank, player1_avatar};
  player2 = {player2_id, player2_AI == 1, player2_nickname, player2_level, player2_rank, player2_avatar};
}

void TournamentStatus::BindJson(JsonFields& f) {
  f("tr_state", tr_state);
  f("games_id", games_id);
  f("games_state", games_state);
  f("player1_id", player1_id);
  f("player2_id", player2_id);
  f("player1_AI", player1_AI);
  f("player2_AI", player2_AI);
}

std::vector<std::string> GetTournamentStatus::allparams() const {
  return {"tournamentId=" + std::to_string(trId_), "userId=" + std::to_string(userId_)};
}

void GetTournamentStatus::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("state", state);
  f("t_games", t_games);
  f("t_info", t_info);
}

bool GetTournamentStatus::Analysis(NetIO& nio) {
  // A reply that can't be read ends here without the callback, though the result is still true.
  if (!nio.ReadJsonValue(*this)) return true;
  // Done before the callback so that its receiver finds player1 and player2 filled in.
  for (auto& game : t_games) game.BuildPlayers();
  if (callback_) callback_(*this);
  return true;
}

std::vector<std::string> JoinTournament::allparams() const {
  return {"betAmount=" + std::to_string(tBet_), "userId=" + std::to_string(userId_)};
}

void JoinTournament::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("tournament_id", tournament_id);
  f("state", state);
  f("status", status);
}

bool JoinTournament::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The id is passed on without a look at state or status.
  if (callback_) callback_(tournament_id);
  return true;
}

// Reports -1 in place of a tournament id, so a callback has to test for it before using the value.
void JoinTournament::Failure() {
  if (callback_) callback_(-1);
}

}  // namespace pool::TournamentManager
