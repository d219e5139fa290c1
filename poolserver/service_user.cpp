// User endpoints: login, presence, balances, friends and profiles.

#include "engine/net/digest.h"
#include "poolserver/catalogue.h"
#include "poolserver/service.h"
#include "poolserver/service_util.h"

namespace pool::poolserver {

// Indexed by rank, which RankForLevel keeps within 1 to 14; entry 0 is only a filler so that no
// offset is needed.
const char* const kRankNames[15] = {
    "",        "Newbie",  "Learner", "Mature",    "Talented",  "Bachelor",     "Skillful",    "Old Hand",
    "Specialist", "Gifted", "Magister", "Genius", "Pool Guru", "Pool Monarch", "Pool Legend",
};

namespace {

// The order matters to GetAIInfo, which takes the name from entries 0 to 23 for avatars up to 23
// and from 25 to 39 for higher ones. Moving a name gives it to a different computer player.
const char* const kAiNames[41] = {
    "Malachi", "Duncan",  "Merari",   "Gwilherm", "Michiel", "DIOKLES", "Nereus",  "Ebbe",     "Eldad",
    "Tijmen",  "Terenti", "Ganesha",  "Ulises",   "Sander",  "Vinzenz", "Bruno",   "Ottomar",  "Luuk",
    "Roparzh", "Siem",    "Pascal",   "Lavrenti", "CaliXte", "Geoff",   "Fojer",   "Jacinthe", "Kira",
    "Pamella", "Tamika",  "Marlies",  "Gayle",    "Nata",    "Raelene", "Bala",    "Chloe",    "Lucinde",
    "Elly",    "Sonia",   "Frona",    "Kristeen", "Graciana",
};

// The launch GUID in its standard text form: 8-4-4-4-12 hexadecimal digits.
bool IsGuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// The two avatar forms that SetAvatar stores are told apart here: "favatar_42" gives "f", a
// built-in number such as "12" gives "i".
std::string AvatarType(const std::string& avatar) {
  if (avatar.find("avatar") != std::string::npos && !avatar.empty()) return avatar.substr(0, 1);
  return "i";
}

Json OwnedList(Database& db, int64_t user_id, std::string_view catalogue) {
  Json list = Json::array();
  for (const DbRow& r :
       db.Query("SELECT num FROM owned WHERE user_id = ? AND catalogue = ? ORDER BY num", {user_id, std::string(catalogue)})) {
    list.push_back({{"num", r.Int(0)}});
  }
  return list;
}

}  // namespace

// The row must come from a SELECT of ProfileColumns(), since the k constants are positions in that
// column list.
Json FriendProfile(const DbRow& row) {
  return Json{
      {"user_id", row.Int(kId)},
      {"user_extid", row.Int(kExtid)},
      {"Nickname", row.Text(kNickname)},
      {"avatar", row.Text(kAvatar)},
      {"avatar_type", AvatarType(row.Text(kAvatar))},
      {"avatar_chksum", row.Text(kAvatarChksum)},
      {"level", row.Int(kLevel)},
      {"point", row.Int(kPoint)},
      {"maxPoint", row.Int(kMaxPoint)},
      {"rank", row.Int(kRank)},
      {"cue_id", row.Int(kCue)},
  };
}

// Gives one entry for each trophy from 1 to kTrophyCount, earned or not, so the position in the
// list tells which trophy it is. Stored numbers outside that range are skipped.
Json TrophyList(Database& db, int64_t user_id) {
  Json list = Json::array();
  std::vector<int> earned(kTrophyCount + 1, 0);
  for (const DbRow& r : db.Query("SELECT num FROM trophies WHERE user_id = ?", {user_id})) {
    int64_t n = r.Int(0);
    if (n >= 1 && n <= kTrophyCount) earned[n] = 1;
  }
  for (int n = 1; n <= kTrophyCount; ++n) list.push_back({{"status", earned[n]}});
  return list;
}

// Unlike TrophyList this has one entry per stored cup, in id order, and is empty for a user
// without cups.
Json CupList(Database& db, int64_t user_id) {
  Json list = Json::array();
  for (const DbRow& r : db.Query("SELECT cup FROM cups WHERE user_id = ? ORDER BY id", {user_id})) {
    list.push_back({{"status", r.Int(0)}});
  }
  return list;
}

// 100 points per level, with levels below 1 taken as 1, up to a ceiling of 31500 that is reached
// at level 315. Level 20 gives 2000. The result is at least 100, so GetAIInfo can use it as a
// divisor.
int64_t MaxPointForLevel(int64_t level) { return std::min<int64_t>(31500, 100 * std::max<int64_t>(level, 1)); }

// Seven levels share a rank: 1 to 7 give 1, 8 gives 2, and from 92 on the result stays at 14.
int64_t RankForLevel(int64_t level) { return std::clamp<int64_t>(1 + (level - 1) / 7, 1, 14); }

// An unknown name is answered with status 0, the same as a known account that is not online with
// this launch GUID.
Reply GameService::CheckStatus(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"username", "appguid"});
  std::string username = args.Text("username");
  std::string appguid = args.Text("appguid");
  if (!IsGuid(appguid)) throw BadRequest{"appguid is not a GUID"};
  auto user = db_->QueryOne("SELECT id FROM users WHERE username = ?", {username});
  int status = user && IsOnline(static_cast<int32_t>(user->Int(0)), appguid) ? 1 : 0;
  return JsonReply({{"status", status}});
}

// Turns a recent account login into a session binding and returns the whole profile in one answer.
// The steps depend on each other: name check, use of the grant, session row and profile inside the
// transaction, then the in-memory binding and presence once it has finished.
Reply GameService::CheckLogin(const ApiQuery& q, int32_t user_id, const Caller& caller) {
  Args args(q, {"username", "appguid", "bundleid", "bundlever"});
  std::string username = args.Text("username");
  std::string appguid = args.Text("appguid");
  args.Text("bundleid", 128);
  args.Text("bundlever", 64);
  if (!IsGuid(appguid)) throw BadRequest{"appguid is not a GUID"};

  if (caller.session.empty()) return Forbidden(log_, "checklogin: no session cookie");
  const std::string token_hash = net::HexLower(net::Sha256(caller.session));
  std::string sql = std::string("SELECT ") + ProfileColumns() + " FROM users WHERE username = ?";
  // The lambda returns Json, so a refusal leaves it through this variable. It must be tested
  // before the result is used, which is null in that case.
  std::optional<Reply> refused;
  Json j = db_->Write([&](Transaction& tx) -> Json {
    auto row = db_->QueryOne(sql, {username});
    if (!row || row->Int(kId) != user_id) {
      refused = Forbidden(log_, "checklogin: the name is not the caller's account");
      return nullptr;
    }
    {
      // A session is bound only for the client whose account-script login was
      // accepted moments before: the holder of the cookie that login set. The
      // grant is used up by the binding, so no other client can use it.
      std::lock_guard lock(presence_mutex_);
      auto grant = grants_.find(token_hash);
      if (grant == grants_.end() || grant->second.user_id != user_id || clock_() - grant->second.at > kGrantLifetime) {
        refused = Forbidden(log_, "checklogin: this client has no recent account login for user " +
                                      std::to_string(user_id));
        return nullptr;
      }
      grants_.erase(grant);
    }
    // The conflict key is user_id, so an account has one binding at most and a new login
    // overwrites that of the earlier launch. OnlineStatus then refuses the earlier launch's
    // heartbeats.
    db_->Exec("INSERT INTO sessions (user_id, appguid, bound_at, token_hash) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (user_id) DO UPDATE SET appguid = excluded.appguid, bound_at = excluded.bound_at, "
              "token_hash = excluded.token_hash",
              {int64_t{user_id}, appguid, clock_(), token_hash});

    const DbRow& r = *row;
    Json j = {
        {"id", r.Int(kId)},
        {"extid", r.Int(kExtid)},
        {"NickName", r.Text(kNickname)},
        {"Country", r.Int(kCountry)},
        {"rank", r.Int(kRank)},
        {"level", r.Int(kLevel)},
        {"point", r.Int(kPoint)},
        {"maxPoint", r.Int(kMaxPoint)},
        {"coin", r.Int(kCoin)},
        {"cash", r.Int(kCash)},
        {"avatar", r.Text(kAvatar)},
        {"avatarChksum", r.Text(kAvatarChksum)},
        {"cue", r.Int(kCue)},
        {"tColor", r.Int(kTColor)},
        {"tPattern", r.Int(kTPattern)},
        {"tFrame", r.Int(kTFrame)},
        {"playCnt", r.Int(kPlayCnt)},
        {"winCnt", r.Int(kWinCnt)},
        {"tournamentWin", r.Int(kTWin)},
        {"tournamentCnt", r.Int(kTCnt)},
        {"elapsed", 0},
        {"tableColor", OwnedList(*db_, user_id, "tablecolor")},
        {"tableFrame", OwnedList(*db_, user_id, "tableframe")},
        {"tablePattern", OwnedList(*db_, user_id, "tablepattern")},
        {"data_cue", OwnedList(*db_, user_id, "data_cue")},
        {"data_avatar", OwnedList(*db_, user_id, "data_avatar")},
    };
    Json boosts = Json::array();
    // The list position is the boost kind. Kinds without a row stay 0, and a stored kind outside
    // the range is skipped, as it would index past the vector.
    std::vector<int64_t> counts(kBoostKinds, 0);
    for (const DbRow& b : db_->Query("SELECT kind, quantity FROM boosts WHERE user_id = ?", {int64_t{user_id}})) {
      if (b.Int(0) >= 0 && b.Int(0) < kBoostKinds) counts[b.Int(0)] = b.Int(1);
    }
    for (int64_t c : counts) boosts.push_back({{"quantity", c}});
    j["boosts"] = boosts;
    j["trophyList"] = TrophyList(*db_, user_id);
    j["tournamentList"] = CupList(*db_, user_id);
    Json friends = Json::array();
    std::string friend_sql = std::string("SELECT ") + ProfileColumns() +
                             " FROM users WHERE id IN (SELECT friend_id FROM friends WHERE user_id = ?) ORDER BY id";
    for (const DbRow& f : db_->Query(friend_sql, {int64_t{user_id}})) friends.push_back(FriendProfile(f));
    j["friends"] = friends;
    j["aiminid"] = 0;
    j["aimaxid"] = 0;
    tx.Commit();
    return j;
  });
  if (refused) return *refused;
  // Signed calls find the new binding from now on; the old launch's key is gone.
  Rebound(user_id, {appguid, token_hash});
  Touch(user_id, appguid, 1, -1, -1);
  return JsonReply(j);
}

Reply GameService::OnlineStatus(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"status", "appguid", "tpos", "tid"});
  int status = args.Int("status", 0, 2);
  std::string appguid = args.Text("appguid");
  if (!IsGuid(appguid)) throw BadRequest{"appguid is not a GUID"};
  // Without these arguments the seat and tournament are -1, which CheckTournamentGame does not
  // match, as its tournament ids start at 1.
  int tpos = args.Has("tpos") ? args.Int("tpos", -1, 15) : -1;
  int tid = args.Has("tid") ? args.Int("tid", -1) : -1;
  // Only the launch that logged in keeps the account present; another launch's
  // heartbeat means that this one has been replaced.
  auto guid = SessionGuid(user_id);
  if (!guid || *guid != appguid) return Forbidden(log_, "OnlineStatus: not the live session of the account");
  Touch(user_id, appguid, status, tpos, tid);
  return JsonReply(Json::object());
}

Reply GameService::GetSpin(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"id"});
  int32_t id = args.Int("id");
  auto row = db_->QueryOne("SELECT spin1, spin2, spin3, spin4 FROM users WHERE id = ?", {int64_t{id}});
  if (!row) return TextReply(404, "no such user");
  return JsonReply({{"spin1", row->Int(0)}, {"spin2", row->Int(1)}, {"spin3", row->Int(2)}, {"spin4", row->Int(3)}});
}

// Shared by AddCash and AddCoin. The new balance comes back under the column's own name, so the
// key is "cash" or "coin".
Reply GameService::CreditBalance(int32_t user_id, std::string_view balance, int64_t value,
                                 const std::optional<StoreGrant>& grant) {
  // The column is one of the two balances, never the caller's text.
  const std::string column = balance == "cash" ? "cash" : "coin";
  return db_->Write([&](Transaction& tx) -> Reply {
    auto row = db_->QueryOne("SELECT " + column + " FROM users WHERE id = ?", {int64_t{user_id}});
    if (!row) return TextReply(404, "no such user");
    if (grant) {
      // A grant made before is not made again: the answer is the balance as
      // it stands, the earlier credit in it.
      GrantSeen seen = SeenGrant(*grant, user_id);
      if (seen == GrantSeen::Conflict) return GrantConflict(*grant, user_id);
      if (seen == GrantSeen::MadeBefore) return JsonReply({{column, row->Int(0)}});
      // Shares the commit with the credit below: if one is not stored, neither is the other, and a
      // retry can then be made in full.
      RecordGrant(*grant, user_id);
    }
    const int64_t credited = ClampBalance(row->Int(0) + value);
    db_->Exec("UPDATE users SET " + column + " = ? WHERE id = ?", {credited, int64_t{user_id}});
    tx.Commit();
    return JsonReply({{column, credited}});
  });
}

Reply GameService::AddCash(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"value", "txn", "grant"});
  int64_t value = args.Int("value", 0);
  return CreditBalance(user_id, "cash", value, StoreGrantOf(args, "AddCash " + std::to_string(value)));
}

Reply GameService::AddCoin(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"value", "free", "txn", "grant"});
  int64_t value = args.Int("value", 0);
  // Read for its range only; the value has no effect on the credit.
  args.Int("free", 0, 1);
  return CreditBalance(user_id, "coin", value, StoreGrantOf(args, "AddCoin " + std::to_string(value)));
}

// State 1 adds, 2 removes. The link runs one way, from the caller to the friend, and repeating a
// request gets the same answer: a link already present is ignored and a missing one deletes
// nothing.
Reply GameService::AddFriend(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"id", "state"});
  int32_t friend_id = args.Int("id");
  int state = args.Int("state", 1, 2);
  if (friend_id == user_id) throw BadRequest{"a player is not their own friend"};
  return db_->Write([&](Transaction& tx) -> Reply {
    if (!UserExists(user_id) || !UserExists(friend_id)) return TextReply(404, "no such user");
    if (state == 1) {
      db_->Exec("INSERT OR IGNORE INTO friends (user_id, friend_id) VALUES (?, ?)", {int64_t{user_id}, int64_t{friend_id}});
    } else {
      db_->Exec("DELETE FROM friends WHERE user_id = ? AND friend_id = ?", {int64_t{user_id}, int64_t{friend_id}});
    }
    tx.Commit();
    return JsonReply(Json::object());
  });
}

Reply GameService::GetAIInfo(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"aiid"});
  int64_t id = args.Int("aiid");
  // Computer players are made up from their id, the same way every time; only
  // their match counts are kept.
  struct Band {
    int64_t lo, hi, level_lo, level_hi;
  };
  // The first band that holds the id wins, so the order counts where ranges overlap: id 500 lies
  // in 450 to 568 and in 400 to 516, and takes its level from 64 to 88.
  static const Band kBands[] = {
      {569, 610, 89, 99}, {450, 568, 64, 88}, {400, 516, 43, 63}, {300, 399, 34, 42}, {971, 999, 26, 33},
      {881, 970, 19, 25}, {801, 880, 13, 18}, {711, 800, 6, 12},  {611, 710, 1, 5},
  };
  uint64_t u = static_cast<uint64_t>(id < 0 ? -id : id);
  int64_t level = 1 + static_cast<int64_t>(u % 5);
  for (const Band& b : kBands) {
    if (id >= b.lo && id <= b.hi) {
      // The remainder spreads ids over the band's levels, both ends included. Id 600 falls in 89
      // to 99, which is 11 levels; 600 % 11 is 6, so the level is 95.
      level = b.level_lo + static_cast<int64_t>(u % static_cast<uint64_t>(b.level_hi - b.level_lo + 1));
      break;
    }
  }
  int64_t max_point = MaxPointForLevel(level);
  int64_t avatar = static_cast<int64_t>(u % 38);
  // Follows the split of kAiNames by avatar: id 600 has avatar 600 % 38 = 30, above 23, so its
  // name is entry 25 + 600 % 15 = 25.
  int64_t name = avatar > 23 ? 25 + static_cast<int64_t>(u % 15) : static_cast<int64_t>(u % 24);
  // A first choice from 0 to 48. The loop below steps past tournament cues and wraps at 49, so it
  // ends only if at least one of these cues is an ordinary one.
  int cue = static_cast<int>(u % 49);
  while (Item(Catalogue::Cue, cue)->tournament_only) cue = (cue + 1) % 49;

  auto counts = db_->QueryOne("SELECT play_cnt, win_cnt, t_cnt, t_win FROM ai_players WHERE id = ?", {id});
  // The made-up past is 12 games per level with half of them won, so level 95 starts at 1140
  // played and 570 won; kept counts are added on top.
  int64_t play = level * 12 + (counts ? counts->Int(0) : 0);
  int64_t win = level * 6 + (counts ? counts->Int(1) : 0);
  Json trophies = Json::array();
  // Bit n of the id decides trophy n + 1: id 5, binary 101, has the first and third. The shift
  // needs kTrophyCount to stay at 64 or below.
  for (int n = 0; n < kTrophyCount; ++n) trophies.push_back({{"status", static_cast<int>((u >> n) & 1)}});
  return JsonReply({
      {"aiuser_id", id},
      {"extid", static_cast<int64_t>((u * 2654435761u) % 268435454u + 1)},
      {"NickName", kAiNames[name]},
      {"Country", static_cast<int64_t>(u % 237)},
      {"rank", RankForLevel(level)},
      {"level", level},
      {"point", static_cast<int64_t>((u * 37) % static_cast<uint64_t>(max_point))},
      {"maxPoint", max_point},
      {"avatar", std::to_string(avatar)},
      {"cue", cue},
      {"tColor", 1},
      {"tPattern", -1},
      {"tFrame", -1},
      {"playCnt", play},
      {"winCnt", win},
      {"tournamentWin", counts ? counts->Int(3) : 0},
      {"tournamentCnt", counts ? counts->Int(2) : 0},
      {"trophyList", trophies},
  });
}

Reply GameService::GetCupInfo(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"id"});
  int32_t id = args.Int("id");
  return JsonReply({{"tournamentList", CupList(*db_, id)}});
}

Reply GameService::GetFriendOnlineStatus(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {});
  Json list = Json::array();
  auto rows = db_->Query("SELECT friend_id FROM friends WHERE user_id = ? ORDER BY friend_id", {int64_t{user_id}});
  std::lock_guard lock(presence_mutex_);
  for (const DbRow& r : rows) {
    int32_t id = static_cast<int32_t>(r.Int(0));
    int status = 0;
    auto it = presence_.find(id);
    // A friend with no heartbeat, or whose last one is older than the timeout, counts as 0. A
    // recent one gives 2 if it reported 2 and otherwise 1, even if it reported 0.
    if (it != presence_.end() && clock_() - it->second.last_seen <= kPresenceTimeout) {
      status = it->second.status == 2 ? 2 : 1;
    }
    list.push_back({{"user_id", id}, {"status", status}});
  }
  return JsonReply({{"statusList", list}});
}

// Answers for any existing user id and, unlike CheckLogin, carries no coin or cash balance.
Reply GameService::GetUserInfo(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"id"});
  int32_t id = args.Int("id");
  auto row = db_->QueryOne(std::string("SELECT ") + ProfileColumns() + " FROM users WHERE id = ?", {int64_t{id}});
  if (!row) return TextReply(404, "no such user");
  const DbRow& r = *row;
  return JsonReply({
      {"id", r.Int(kId)},
      {"extid", r.Int(kExtid)},
      {"NickName", r.Text(kNickname)},
      {"Country", r.Int(kCountry)},
      {"rank", r.Int(kRank)},
      {"level", r.Int(kLevel)},
      {"point", r.Int(kPoint)},
      {"maxPoint", r.Int(kMaxPoint)},
      {"avatar", r.Text(kAvatar)},
      {"avatarChksum", r.Text(kAvatarChksum)},
      {"playCnt", r.Int(kPlayCnt)},
      {"winCnt", r.Int(kWinCnt)},
      {"tournamentWin", r.Int(kTWin)},
      {"tournamentCnt", r.Int(kTCnt)},
      {"trophyList", TrophyList(*db_, id)},
      {"tournamentList", CupList(*db_, id)},
  });
}

Reply GameService::ProcessFBPurchase(const ApiQuery& q, int32_t, const Caller&) {
  Args args(q, {"item", "value", "paymentId", "signedRequest"});
  args.Int("item", 1, 3);
  args.Int("value", 0);
  args.Text("paymentId", 128);
  args.Text("signedRequest", 2048);
  // There is no payment provider behind this server to confirm a payment with,
  // so nothing is credited on the client's word.
  return Forbidden(log_, "ProcessFBPurchase: no payment provider can confirm the payment");
}

// Finds at most one other player, by whole nickname without regard to ASCII case or by a positive
// number as extid. With several matches the lowest id is returned; with none, searchRes is null.
Reply GameService::SearchFriend(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"searchTxt"});
  std::string text = args.Text("searchTxt", 64);
  std::string sql = std::string("SELECT ") + ProfileColumns() + " FROM users WHERE (nickname = ? COLLATE NOCASE";
  std::vector<DbValue> params = {text};
  auto number = ParseDecimal(text);
  if (number && *number > 0) {
    sql += " OR extid = ?";
    params.emplace_back(*number);
  }
  // The parentheses opened above make the exclusion of the caller apply to both alternatives,
  // since AND binds tighter than OR. The parameters must be added in the order of their question
  // marks.
  sql += ") AND id <> ? ORDER BY id LIMIT 1";
  params.emplace_back(int64_t{user_id});
  auto row = db_->QueryOne(sql, params);
  return JsonReply({{"searchRes", row ? FriendProfile(*row) : Json(nullptr)}});
}

}  // namespace pool::poolserver
