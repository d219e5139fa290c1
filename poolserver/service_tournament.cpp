// Bracket bookkeeping of eight-player tournaments: ids, games, winners, balls.

#include "poolserver/service.h"
#include "poolserver/service_util.h"

namespace pool::poolserver {

namespace {

// Bracket slots: positions 0 to 7 play; slot p / 2 + 8 holds the winner of a
// first-stage game, and so on up to slot 14, the champion.
constexpr int kLastSlot = 14;

bool TournamentExists(Database& db, int64_t t_id) {
  return db.QueryOne("SELECT 1 FROM tournaments WHERE id = ?", {t_id}).has_value();
}

}  // namespace

Reply GameService::GetMaxTournamentId(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {});
  return db_->Write([&](Transaction& tx) -> Reply {
    db_->Exec("INSERT INTO tournaments (owner, created) VALUES (?, ?)", {int64_t{user_id}, clock_()});
    int64_t id = db_->LastInsertId();
    tx.Commit();
    return JsonReply({{"t_id", id}});
  });
}

Reply GameService::CheckTournamentGame(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"t_id", "game"});
  int64_t t_id = args.Int("t_id", 1);
  int64_t game = args.Int("game", 0, kLastSlot);
  if (!TournamentExists(*db_, t_id)) return TextReply(404, "no such tournament");
  auto seats = db_->Query("SELECT pos FROM tournament_games WHERE t_id = ? AND game = ? ORDER BY pos", {t_id, game});
  // A player is out when its heartbeat reported this bracket seat and then
  // stopped; a seat never reported is not judged.
  std::lock_guard lock(presence_mutex_);
  for (const DbRow& seat : seats) {
    int pos = static_cast<int>(seat.Int(0));
    bool reported = false, fresh = false;
    for (const auto& [user, p] : presence_) {
      if (p.tid == t_id && p.tpos == pos) {
        reported = true;
        fresh = fresh || clock_() - p.last_seen <= kPresenceTimeout;
      }
    }
    if (reported && !fresh) return JsonReply({{"pos", pos}});
  }
  return JsonReply({{"pos", -1}});
}

Reply GameService::GetTournamentBall(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"t_id"});
  int64_t t_id = args.Int("t_id", 1);
  Json list = Json::array();
  for (const DbRow& r : db_->Query("SELECT id, pos, i, num FROM tournament_balls WHERE t_id = ? ORDER BY id", {t_id})) {
    list.push_back({{"id", r.Int(0)}, {"pos", r.Int(1)}, {"i", r.Int(2)}, {"num", r.Int(3)}});
  }
  return JsonReply({{"ballStatus", list}});
}

Reply GameService::SetTournamentBall(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"t_id", "pos", "i", "num"});
  int64_t t_id = args.Int("t_id", 1);
  int64_t pos = args.Int("pos", 0, kLastSlot);
  int64_t i = args.Int("i", 0, 15);
  int64_t num = args.Int("num", 0, 15);
  return db_->Write([&](Transaction& tx) -> Reply {
    if (!TournamentExists(*db_, t_id)) return TextReply(404, "no such tournament");
    db_->Exec("INSERT INTO tournament_balls (t_id, pos, i, num) VALUES (?, ?, ?, ?)", {t_id, pos, i, num});
    tx.Commit();
    return JsonReply(Json::object());
  });
}

Reply GameService::SetTournamentGame(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"t_id", "pos", "game"});
  int64_t t_id = args.Int("t_id", 1);
  int64_t pos = args.Int("pos", 0, kLastSlot);
  int64_t game = args.Int("game", 0, kLastSlot);
  return db_->Write([&](Transaction& tx) -> Reply {
    if (!TournamentExists(*db_, t_id)) return TextReply(404, "no such tournament");
    db_->Exec(
        "INSERT INTO tournament_games (t_id, pos, game) VALUES (?, ?, ?) "
        "ON CONFLICT (t_id, pos) DO UPDATE SET game = excluded.game",
        {t_id, pos, game});
    tx.Commit();
    return JsonReply(Json::object());
  });
}

Reply GameService::SetTournamentWinner(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"t_id", "pos", "pos0"});
  int64_t t_id = args.Int("t_id", 1);
  int64_t slot = args.Int("pos", 8, kLastSlot);
  int64_t pos0 = args.Int("pos0", 0, kLastSlot);
  // A slot is won by one of the two slots that feed it.
  if (pos0 / 2 + 8 != slot) return TextReply(400, "slot " + std::to_string(slot) + " is not fed by " + std::to_string(pos0));
  return db_->Write([&](Transaction& tx) -> Reply {
    if (!TournamentExists(*db_, t_id)) return TextReply(404, "no such tournament");
    // Both players of a pair report, the master may re-send: the first result stands.
    db_->Exec(
        "INSERT INTO tournament_winners (t_id, slot, pos0) VALUES (?, ?, ?) "
        "ON CONFLICT (t_id, slot) DO NOTHING",
        {t_id, slot, pos0});
    tx.Commit();
    return JsonReply(Json::object());
  });
}

Reply GameService::GetTournamentWinner(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"t_id", "tournamentMatch"});
  int64_t t_id = args.Int("t_id", 1);
  int stage = args.Int("tournamentMatch", 1, 3);
  // Slots decided in stage 1 are 8 to 11, in stage 2 12 and 13, in the final 14.
  static const int kFirst[] = {0, 8, 12, 14};
  static const int kLast[] = {0, 11, 13, 14};
  Json list = Json::array();
  for (const DbRow& r : db_->Query(
           "SELECT slot, pos0 FROM tournament_winners WHERE t_id = ? AND slot BETWEEN ? AND ? ORDER BY slot",
           {t_id, int64_t{kFirst[stage]}, int64_t{kLast[stage]}})) {
    list.push_back({{"pos", r.Int(0)}, {"pos0", r.Int(1)}});
  }
  return JsonReply({{"winnerList", list}});
}

}  // namespace pool::poolserver
