/*
 * Builds the parameters of the match and tournament bracket requests and applies their replies to
 * the player's coins, cash and profile. allparams gives "name=value" texts, BindJson ties reply
 * keys to fields, and Analysis reads the reply and then acts on it. Where a reply changes
 * GlobalInfo, that is done before the screen is called, so the screen sees the new values. Screens
 * are held weakly and may be gone by then; the state is updated all the same. Each Analysis
 * returns true, even for a reply it could not read.
 */
#include "server/game_requests.h"

#include "server/global_info.h"

namespace pool::Game {
namespace {

std::string Item(const char* name, int64_t value) { return std::string(name) + "=" + std::to_string(value); }

bool InTournament(const GlobalInfo& info) { return info.IsTournament(); }

/// In a tournament a won match before the final costs no entrance again.
int32_t Entrance(const GlobalInfo& info, bool tournament, int32_t win, int32_t tournamentMatch) {
  // A loss, the final, or a match outside a tournament gives bet_index instead.
  if (tournament && win == 1 && tournamentMatch != kTournamentFinal) return 0;
  return info.bet_index;
}

}  // namespace

// ---- Entry fees ---------------------------------------------------------------------------

EntryFee::EntryFee(RequestContext& ctx) : ctx_(ctx), entrance_(ctx.info.bet_index) { sec = true; }

void EntryFee::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("subCoin", subCoin);
}

template <class R>
bool EntryFee::Charge(NetIO& nio, R& reply) {
  // The fee comes from the reply itself, so it is known only after a good read. With 500 coins and
  // a subCoin of 100 the player is left with 400; on a failed read the balance is not touched. R
  // is the concrete request type, so the reply is read into the caller's own class.
  if (!nio.ReadJsonValue(reply)) return false;
  ctx_.info.coin -= subCoin;
  return true;
}

// ---- GameStart ----------------------------------------------------------------------------

GameStart::GameStart(RequestContext& ctx, std::weak_ptr<MatchScreen> script)
    : EntryFee(ctx), script_(std::move(script)) {}

bool GameStart::Analysis(NetIO& nio) {
  if (!Charge(nio, *this)) {
    // Nothing was charged; the match screen must not wait for a start that cannot come.
    if (auto script = script_.lock()) script->RecvGameStart(0, *this);
    return true;
  }
  if (auto script = script_.lock()) script->RecvGameStart(1, *this);
  return true;
}

// Gives the screen the same answer, 0, as an unreadable reply does, and charges nothing.
void GameStart::Failure() {
  if (auto script = script_.lock()) script->RecvGameStart(0, *this);
}

// ---- GameEnd ------------------------------------------------------------------------------

GameEnd::GameEnd(RequestContext& ctx, std::weak_ptr<MatchScreen> script, int32_t win, int32_t trophy,
                 int32_t tournamentMatch)
    : ctx_(ctx), script_(std::move(script)), win_(win), tournament_(InTournament(ctx.info)) {
  // The trophy number is one more than its place in trophyList: place 14 is reported as 15 and
  // place 15 as 16. The list and the entrance are read now, so later changes to GlobalInfo don't
  // alter what is sent.
  sec = true;
  // A trophy already earned is not reported again; trophy 1 is never reported.
  if (trophy == 2 && !ctx.info.trophyList[14]) {
    trophy_num = 15;
  } else if (trophy == 3 && !ctx.info.trophyList[15]) {
    trophy_num = 16;
  }
  bet = Entrance(ctx.info, tournament_, win, tournamentMatch);
}

std::vector<std::string> GameEnd::allparams() const {
  // Only a win_ of exactly 1 counts as a win; any other value is sent as 0.
  return {Item("isWin", win_ == 1 ? 1 : 0), Item("isTournament", tournament_ ? 1 : 0), Item("trophy_num", trophy_num),
          Item("entrance", bet)};
}

void GameEnd::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("coin_bonus", coin_bonus);
  f("mis_id", mis_id);
  f("levelBonus", levelBonus);
  f("rankBonus", rankBonus);
  f("rankBonusType", rankBonusType);
  f("crown", crown);
  f("level", level);
  f("rank", rank);
  f("point", point);
  f("maxPoint", maxPoint);
  // coin and cash also record whether the reply had them, which Analysis needs to tell a missing
  // balance from a balance of zero.
  f("coin", coin);
  f("cash", cash);
  f("rankName", rankName);
  f("cup_id", cup_id);
  f("cash_bonus", cash_bonus);
}

bool GameEnd::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) {
    // An unreadable reply recorded nothing here: the match screen ends the match without it.
    if (auto script = script_.lock()) script->RecvGameEndFailed(*this);
    return true;
  }
  GlobalInfo& info = ctx_.info;
  // These are full balances that replace the old ones, unlike the entry fee, which is subtracted.
  // A balance missing from the reply stays as it is.
  if (coin.present) info.coin = coin.value;
  if (cash.present) info.cash = cash.value;
  // Points are taken from each readable reply, while level, maxPoint and the rank fields wait for
  // a level rise.
  info.myProfile.point = point;
  // A rank rise counts only together with a level rise.
  if (levelBonus > 0) {
    info.myProfile.level = level;
    info.myProfile.maxPoint = maxPoint;
    if (rankBonus > 0) {
      info.myProfile.rank = rank;
      info.rankName = rankName;
      info.crown = crown > 0;
    }
  }
  if (auto script = script_.lock()) script->RecvGameEnd(*this);
  return true;
}

// Lets the screen finish the match with no change to coins, cash or profile.
void GameEnd::Failure() {
  if (auto script = script_.lock()) script->RecvGameEndFailed(*this);
}

// ---- GameEndAI ----------------------------------------------------------------------------

GameEndAI::GameEndAI(const RequestContext& ctx, int32_t ai_id, int32_t ai_win, int32_t win, int32_t tournamentMatch)
    : aiId_(ai_id),
      aiWin_(ai_win == 1 ? 1 : 0),
      tournament_(ctx.info.IsTournament() || ctx.info.IsTournamentChart() ? 1 : 0),
      entrance_(Entrance(ctx.info, tournament_ == 1, win, tournamentMatch)) {}

std::vector<std::string> GameEndAI::allparams() const {
  // isTournament is also 1 while IsTournamentChart() holds, a case GameEnd does not count. The
  // values were fixed at construction.
  return {Item("aiID", aiId_), Item("isWin", aiWin_), Item("isTournament", tournament_), Item("entrance", entrance_)};
}

bool GameEndAI::Analysis(NetIO& nio) {
  // The result is ignored on purpose of the flow: nothing here depends on what the reply says.
  nio.ReadJsonValue(*this);
  return true;
}

// ---- TournamentStart ------------------------------------------------------------------------

TournamentStart::TournamentStart(RequestContext& ctx, std::weak_ptr<BracketScreen> script)
    : EntryFee(ctx), script_(std::move(script)) {}

bool TournamentStart::Analysis(NetIO& nio) {
  if (!Charge(nio, *this)) return true;
  // The fee goes along with the success flag, and it has already been taken from the coins at this
  // point.
  if (auto script = script_.lock()) script->RecvTournamentStart(1, subCoin);
  return true;
}

void TournamentStart::Failure() {
  if (auto script = script_.lock()) script->RecvTournamentStart(0, subCoin);
}

bool TournamentStartAI::Analysis(NetIO& nio) {
  nio.ReadJsonValue(*this);
  return true;
}

// ---- Bracket --------------------------------------------------------------------------------

void GetMaxTournamentId::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("t_id", t_id);
}

bool GetMaxTournamentId::Analysis(NetIO& nio) {
  // An unreadable reply ends here without calling back, so the callback gets only an id from a
  // reply that was read.
  if (!nio.ReadJsonValue(*this)) return true;
  if (onSetTID_) onSetTID_(t_id);
  return true;
}

std::vector<std::string> CheckTournamentGame::allparams() const { return {Item("t_id", t_id_), Item("game", game_)}; }

void CheckTournamentGame::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("pos", pos);
}

bool CheckTournamentGame::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // Hands back the game number that was asked for next to the position from the reply, so the
  // receiver can tell which question is answered.
  if (onCheckGame_) onCheckGame_(game_, pos);
  return true;
}

void GetTournamentBall::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("ballStatus", ballStatus);
}

bool GetTournamentBall::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // Calls once for each entry, in the reply's order; an empty list makes no call.
  if (sendSetBalls_) {
    for (const auto& b : ballStatus) sendSetBalls_(b.pos, b.i, b.num);
  }
  return true;
}

bool BracketWrite::Analysis(NetIO& nio) {
  // The reply is read, but no state or callback depends on it.
  nio.ReadJsonValue(*this);
  return true;
}

std::vector<std::string> SetTournamentBall::allparams() const {
  return {Item("t_id", t_id_), Item("pos", pos_), Item("i", i_), Item("num", num_)};
}

std::vector<std::string> SetTournamentGame::allparams() const {
  return {Item("t_id", t_id_), Item("pos", pos_), Item("game", game_)};
}

std::vector<std::string> SetTournamentWinner::allparams() const {
  return {Item("t_id", t_id_), Item("pos", pos_), Item("pos0", pos0_)};
}

std::vector<std::string> GetTournamentWinner::allparams() const {
  return {Item("t_id", t_id_), Item("tournamentMatch", tournamentMatch_)};
}

void GetTournamentWinner::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("winnerList", winnerList);
}

bool GetTournamentWinner::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The whole list goes over in a single call, unlike the balls, which are handed on one by one.
  if (onGetWinner_) onGetWinner_(winnerList);
  return true;
}

}  // namespace pool::Game
