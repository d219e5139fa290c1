// Match endpoints: entry fees, results, points, levels, ranks, trophies and cups.

#include "poolserver/catalogue.h"
#include "poolserver/service.h"
#include "poolserver/service_util.h"

namespace pool::poolserver {

namespace {

// The kind is stored in each matches row and is part of the key that CloseMatch searches by, so a
// tournament entry of tier 3 is never closed by the result of an ordinary match of tier 3.
// Changing either number would orphan the rows already open.
constexpr int64_t kMatchKind = 0;
constexpr int64_t kTournamentKind = 1;
constexpr int64_t kWinPoints = 30;
constexpr int64_t kLossPoints = 10;

// Charges the fee of a tier and opens a match that a later result closes.
Reply Charge(Database& db, int32_t user_id, int64_t kind, int tier, int64_t fee, int64_t now) {
  // The balance check, the charge and the new matches row share one write, so a fee is not taken
  // without an open match to show for it. Both refusals return before anything is changed.
  return db.Write([&](Transaction& tx) -> Reply {
    auto row = db.QueryOne("SELECT coin FROM users WHERE id = ?", {int64_t{user_id}});
    if (!row) return TextReply(404, "no such user");
    // A balance equal to the fee is enough and leaves 0 coins. Since 0 signals refusal, a tier
    // with no fee would look refused to the client.
    if (row->Int(0) < fee) return JsonReply({{"subCoin", 0}});  // refused: too few coins
    db.Exec("UPDATE users SET coin = coin - ? WHERE id = ?", {fee, int64_t{user_id}});
    if (kind == kTournamentKind) db.Exec("UPDATE users SET t_cnt = t_cnt + 1 WHERE id = ?", {int64_t{user_id}});
    db.Exec("INSERT INTO matches (user_id, kind, tier, started) VALUES (?, ?, ?, ?)",
            {int64_t{user_id}, kind, int64_t{tier}, now});
    tx.Commit();
    return JsonReply({{"subCoin", fee}});
  });
}

// Closes the oldest open match of that kind and tier; false when there is none,
// so a result that was never paid for pays nothing.
bool CloseMatch(Database& db, int32_t user_id, int64_t kind, int tier) {
  // This opens no transaction of its own: the delete lasts only if the caller's write commits.
  // Several matches of one tier may be open at once, and each result removes one row.
  auto open = db.QueryOne("SELECT id FROM matches WHERE user_id = ? AND kind = ? AND tier = ? ORDER BY id LIMIT 1",
                          {int64_t{user_id}, kind, int64_t{tier}});
  if (!open) return false;
  db.Exec("DELETE FROM matches WHERE id = ?", {open->Int(0)});
  return true;
}

}  // namespace

Reply GameService::GameStart(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"entrance"});
  // Tiers start at 1 here, while GameEnd also accepts 0, so no open row carries tier 0. The upper
  // limit must match GameEnd's 18, or a paid match could not be settled.
  int tier = args.Int("entrance", 1, 18);
  return Charge(*db_, user_id, kMatchKind, tier, MatchTier(tier)->fee, clock_());
}

Reply GameService::TournamentStart(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"entrance"});
  int tier = args.Int("entrance", 1, 8);
  return Charge(*db_, user_id, kTournamentKind, tier, TournamentTier(tier)->fee, clock_());
}

Reply GameService::GameEnd(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"isWin", "isTournament", "trophy_num", "entrance"});
  bool win = args.Int("isWin", 0, 1) == 1;
  bool tournament = args.Int("isTournament", 0, 1) == 1;
  int trophy = args.Int("trophy_num", 0, kTrophyCount);
  // The limit depends on isTournament, which therefore has to be read first.
  int tier = args.Int("entrance", 0, tournament ? 8 : 18);

  return db_->Write([&](Transaction& tx) -> Reply {
    auto row = db_->QueryOne("SELECT coin, cash, level, point, max_point, rank FROM users WHERE id = ?",
                             {int64_t{user_id}});
    if (!row) return TextReply(404, "no such user");
    int64_t coin = row->Int(0), cash = row->Int(1), level = row->Int(2), point = row->Int(3);
    int64_t max_point = row->Int(4), rank = row->Int(5);
    int64_t coin_bonus = 0, mis_id = 0, level_bonus = 0, rank_bonus = 0, cup_id = 0, cash_bonus = 0;

    if (!tournament) {
      // CloseMatch must stay on the left of the test: a lost match has to use up its row too, or a
      // later win could collect on it. It also keeps MatchTier from being looked up for tier 0,
      // which has no row.
      if (CloseMatch(*db_, user_id, kMatchKind, tier) && win) coin = ClampBalance(coin + MatchTier(tier)->prize);
    } else if (tier > 0) {
      // A tournament result with a tier is a lost match or the final; a won match
      // before the final is reported with tier 0 and settles nothing.
      if (CloseMatch(*db_, user_id, kTournamentKind, tier) && win) {
        coin = ClampBalance(coin + TournamentTier(tier)->prize);
        cup_id = tier;
        cash_bonus = CupCashBonus(tier);
        cash = ClampBalance(cash + cash_bonus);
        db_->Exec("INSERT INTO cups (user_id, cup) VALUES (?, ?)", {int64_t{user_id}, int64_t{cup_id}});
        db_->Exec("UPDATE users SET t_win = t_win + 1 WHERE id = ?", {int64_t{user_id}});
        // Winning the same cup again leaves the cue already owned as it is, while the coins and
        // cash are paid each time.
        db_->Exec("INSERT OR IGNORE INTO owned (user_id, catalogue, num) VALUES (?, 'data_cue', ?)",
                  {int64_t{user_id}, int64_t{*TournamentCue(tier)}});
      }
    }

    // The insert's count of changed rows decides the reward: a trophy already held gives 0, so
    // mis_id and coin_bonus stay 0 and nothing is paid twice.
    if (trophy > 0 && db_->Exec("INSERT OR IGNORE INTO trophies (user_id, num) VALUES (?, ?)",
                                {int64_t{user_id}, int64_t{trophy}}) > 0) {
      mis_id = trophy;
      coin_bonus = kTrophyCoinBonus;
      coin = ClampBalance(coin + coin_bonus);
    }

    point += win ? kWinPoints : kLossPoints;
    // At most one level is gained per result. With 80 points of 100, a win makes 110, so 10 carry
    // over; reaching level 5 pays 500 coins. The carried points are capped one below the new
    // threshold.
    if (point >= max_point) {
      point -= max_point;
      level += 1;
      max_point = MaxPointForLevel(level);
      point = std::min(point, max_point - 1);
      level_bonus = 100 * level;
      coin = ClampBalance(coin + level_bonus);
      int64_t new_rank = RankForLevel(level);
      if (new_rank > rank) {
        rank = new_rank;
        // The bonus uses only the rank reached: going from 2 to 4 pays 20 cash, with nothing extra
        // for the rank skipped.
        rank_bonus = 5 * rank;
        cash = ClampBalance(cash + rank_bonus);
      }
    }

    // These are whole values computed from the row read above, so the read and this update must
    // stay in the same write, or a balance change in between would be overwritten.
    db_->Exec(
        "UPDATE users SET coin = ?, cash = ?, level = ?, point = ?, max_point = ?, rank = ?, "
        "play_cnt = play_cnt + 1, win_cnt = win_cnt + ? WHERE id = ?",
        {coin, cash, level, point, max_point, rank, int64_t{win ? 1 : 0}, int64_t{user_id}});
    tx.Commit();
    return JsonReply({
        {"coin_bonus", coin_bonus},
        {"mis_id", mis_id},
        {"levelBonus", level_bonus},
        {"rankBonus", rank_bonus},
        {"rankBonusType", rank_bonus > 0 ? 1 : 0},
        {"crown", rank > 11 ? 1 : 0},
        {"level", level},
        {"rank", rank},
        {"point", point},
        {"maxPoint", max_point},
        {"coin", coin},
        {"cash", cash},
        {"rankName", kRankNames[rank]},
        {"cup_id", cup_id},
        {"cash_bonus", cash_bonus},
    });
  });
}

Reply GameService::GameEndAI(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"aiID", "isWin", "isTournament", "entrance"});
  int64_t ai = args.Int("aiID");
  int64_t win = args.Int("isWin", 0, 1);
  // These two values are range-checked and then dropped; the AI totals do not depend on them.
  args.Int("isTournament", 0, 1);
  args.Int("entrance", 0, 18);
  return db_->Write([&](Transaction& tx) -> Reply {
    // The first result creates the AI's row and later ones add to it. In the update,
    // excluded.win_cnt is the 0 or 1 just offered, so 7 plays and 3 wins become 8 and 4 after a
    // win.
    db_->Exec(
        "INSERT INTO ai_players (id, play_cnt, win_cnt) VALUES (?, 1, ?) "
        "ON CONFLICT (id) DO UPDATE SET play_cnt = play_cnt + 1, win_cnt = win_cnt + excluded.win_cnt",
        {ai, win});
    tx.Commit();
    return JsonReply(Json::object());
  });
}

Reply GameService::TournamentStartAI(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"aiid"});
  int64_t ai = args.Int("aiid");
  return db_->Write([&](Transaction& tx) -> Reply {
    // Either AI call may be the first to create the row, so each names only its own counters and
    // leaves the rest to the table's defaults.
    db_->Exec("INSERT INTO ai_players (id, t_cnt) VALUES (?, 1) ON CONFLICT (id) DO UPDATE SET t_cnt = t_cnt + 1", {ai});
    tx.Commit();
    return JsonReply(Json::object());
  });
}

}  // namespace pool::poolserver
