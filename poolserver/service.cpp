/*
 * Answers a game's HTTP requests: named API calls, form posts, pictures, promotion files and
 * bundles, with files and database kept in one data folder. An API call enters through Api, which
 * finds it in the endpoint table, parses the query, compares the caller's cookie with the session
 * bound to the account, checks the checksum where the table asks for one, and then runs the
 * handler. Session rows are cached under sessions_mutex_, while presence and pending logins share
 * presence_mutex_. A store purchase carries a transaction id and step; PutSpin looks the pair up
 * and records it within one database write, so a repeated post is answered without being applied
 * again.
 */
#include "poolserver/service.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/net/digest.h"
#include "poolserver/password.h"
#include "poolserver/picture.h"
#include "poolserver/service_util.h"

namespace pool::poolserver {

namespace fs = std::filesystem;

// Whole seconds since the epoch of the system clock. The service reads time through the clock
// given to its constructor, so presence and grant ages are in that clock's unit and must be
// compared with limits in the same unit.
Clock SystemClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

// Splits a form body into decoded name and value pairs. "a=1&&b" gives a="1" and b="", because
// empty items are skipped and a name without "=" gets an empty value. A bad percent escape or a
// name given twice refuses the whole body, so callers never have to choose between two values; an
// empty body gives an empty form.
std::optional<Form> ParseForm(std::string_view body) {
  Form form;
  size_t start = 0;
  // The bound is inclusive so that an empty last item still ends the loop normally: when no "&" is
  // left, end becomes body.size() and start moves one past it, which stops the loop.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string item(body.substr(start, end - start));
    start = end + 1;
    if (item.empty()) continue;
    // Plus signs become spaces before percent decoding, not after. In the other order an escaped
    // plus, "%2B", would decode to "+" and then be turned into a space.
    for (char& c : item) {
      if (c == '+') c = ' ';
    }
    size_t eq = item.find('=');
    std::string raw_name = eq == std::string::npos ? item : item.substr(0, eq);
    std::string raw_value = eq == std::string::npos ? "" : item.substr(eq + 1);
    auto name = PercentDecode(raw_name);
    auto value = PercentDecode(raw_value);
    if (!name || !value) return std::nullopt;
    // Names are compared after decoding, so "a=1&%61=2" counts as a duplicate too.
    if (!form.emplace(*name, *value).second) return std::nullopt;
  }
  return form;
}

GameService::GameService(const Settings& settings, Log& log, Clock clock)
    : settings_(settings), log_(log), clock_(std::move(clock)) {
  // The order matters: the folder must exist before it can be locked, and the lock is held before
  // the database in it is opened. create_directories throws when it fails, so no service object
  // exists without its folder.
  fs::create_directories(settings_.data_dir);
  lock_ = std::make_unique<FolderLock>(settings_.data_dir);
  fs::create_directories(DataPath("avatars"));
  db_ = std::make_unique<Database>(DataPath("pool.db"));
  // Verified against when a login names no account, so that a missing account
  // takes as long to refuse as a wrong password.
  dummy_password_record_ = HashPassword("-", settings_.pbkdf2_iterations);
  // A quarter of the hardware threads, but at least one. 16 threads give 4; 2 threads give 0,
  // raised to 1; hardware_concurrency may also return 0 when the count is unknown, which gives 1
  // as well.
  max_hashes_ = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 4);
}

GameService::~GameService() = default;

// Joins a path below the data folder. An absolute argument would replace the folder instead of
// being appended to it, so names that come from a request must be checked before they get here.
std::string GameService::DataPath(std::string_view relative) const {
  return (fs::path(settings_.data_dir) / fs::path(std::string(relative))).string();
}

// Each row holds the name, whether a checksum is required, who may call, and the handler. Api
// enforces the second and third before the handler runs, so a new endpoint gets its protection
// from its row here. The table is built once, on first use, and the returned reference stays valid
// for the life of the process.
const std::vector<GameService::Endpoint>& GameService::Endpoints() {
  constexpr Access kAnyone = Access::Anyone;
  constexpr Access kSession = Access::Session;
  // Lookups that change nothing are open to any caller; everything that
  // changes an account (or adds to shared records in its name) needs the
  // session cookie of that account. "checklogin" checks its own cookie.
  static const std::vector<Endpoint> endpoints = {
      {"checkstatus", false, kAnyone, &GameService::CheckStatus},
      {"checklogin", false, kAnyone, &GameService::CheckLogin},
      {"OnlineStatus", false, kSession, &GameService::OnlineStatus},
      {"GetSpin", false, kAnyone, &GameService::GetSpin},
      {"AddCash", true, kSession, &GameService::AddCash},
      {"AddCoin", true, kSession, &GameService::AddCoin},
      {"AddFriend", false, kSession, &GameService::AddFriend},
      {"GetAIInfo", false, kAnyone, &GameService::GetAIInfo},
      {"GetCupInfo", false, kAnyone, &GameService::GetCupInfo},
      {"GetFriendOnlineStatus", false, kSession, &GameService::GetFriendOnlineStatus},
      {"GetUserInfo", false, kAnyone, &GameService::GetUserInfo},
      {"ProcessFBPurchase", true, kSession, &GameService::ProcessFBPurchase},
      {"SearchFriend", false, kAnyone, &GameService::SearchFriend},
      {"GameStart", true, kSession, &GameService::GameStart},
      {"GameEnd", true, kSession, &GameService::GameEnd},
      {"GameEndAI", false, kSession, &GameService::GameEndAI},
      {"TournamentStart", true, kSession, &GameService::TournamentStart},
      {"TournamentStartAI", false, kSession, &GameService::TournamentStartAI},
      {"GetMaxTournamentId", false, kSession, &GameService::GetMaxTournamentId},
      {"CheckTournamentGame", false, kAnyone, &GameService::CheckTournamentGame},
      {"GetTournamentBall", false, kAnyone, &GameService::GetTournamentBall},
      {"SetTournamentBall", false, kSession, &GameService::SetTournamentBall},
      {"SetTournamentGame", false, kSession, &GameService::SetTournamentGame},
      {"SetTournamentWinner", false, kSession, &GameService::SetTournamentWinner},
      {"GetTournamentWinner", false, kAnyone, &GameService::GetTournamentWinner},
      {"BuyTable", true, kSession, &GameService::BuyTable},
      {"SetBoosts", false, kSession, &GameService::SetBoosts},
      {"SetCue", false, kSession, &GameService::SetCue},
      {"SetTable", false, kSession, &GameService::SetTable},
      {"SetAvatar", false, kSession, &GameService::SetAvatar},
  };
  return endpoints;
}

// Runs one API call. The session is checked before the checksum, and both before the handler, so a
// handler can take q.user_id as checked to the degree its table row demands. Handlers may throw
// BadRequest or DbError and leave the reply to the catch blocks below.
Reply GameService::Api(std::string_view endpoint, std::string_view query, const Caller& caller) {
  const Endpoint* found = nullptr;
  for (const Endpoint& e : Endpoints()) {
    if (endpoint == e.name) found = &e;
  }
  if (!found) return TextReply(404, "no such endpoint");
  try {
    // Checked ahead of parsing, so an overlong query costs no parsing work.
    if (query.size() > kMaxQueryLength) throw BadRequest{"query too long"};
    ApiQuery q = ParseApiQuery(query, found->is_signed);
    // For a kAnyone endpoint the user id is merely what the query claims; nothing here ties it to
    // the caller.
    if (found->access == Access::Session && !HoldsSession(q.user_id, caller)) {
      return Forbidden(log_, std::string(endpoint) + ": the caller does not hold the session of user " +
                                 std::to_string(q.user_id));
    }
    if (found->is_signed) {
      if (!q.chksum) return Forbidden(log_, std::string(endpoint) + ": unsigned call to a signed endpoint");
      if (!CheckSignature(q)) return Forbidden(log_, std::string(endpoint) + ": checksum does not match the session");
    }
    return (this->*(found->handler))(q, q.user_id, caller);
  } catch (const BadRequest& bad) {
    // The reason goes to the log, while the caller gets just a general text. The database branch
    // below does the same.
    log_.Warning("poolserver: 400 " + std::string(endpoint) + ": " + bad.reason);
    return TextReply(400, "bad request");
  } catch (const DbError& error) {
    log_.Error("poolserver: database: " + error.message);
    return TextReply(500, "server error");
  }
}

// Recomputes the checksum with a key derived from the master key and the guid of the account's
// bound session. When the account is bound to another guid the key changes, and checksums made
// with the old one stop matching. The caller must make sure q.chksum is set, since it is
// dereferenced here without a test.
bool GameService::CheckSignature(const ApiQuery& q) {
  auto guid = SessionGuid(q.user_id);
  if (!guid) return false;
  std::string key = net::LaunchKey(settings_.master_key, *guid);
  std::string expected = net::QueryChecksum(key, q.signed_text);
  // Compared in constant time, so the time taken does not tell how many leading characters were
  // right.
  return net::ConstantTimeEquals(expected, *q.chksum);
}

std::optional<std::string> GameService::SessionGuid(int32_t user_id) {
  auto session = BoundSessionOf(user_id);
  if (!session) return std::nullopt;
  return session->appguid;
}

// Gives the session bound to an account, from memory if it is there and otherwise from the
// database. The mutex is released during the query so that a slow read does not hold up other
// lookups. This leaves a gap in which Rebound may store a newer session, and sessions_changes_ is
// there to detect it.
std::optional<GameService::BoundSession> GameService::BoundSessionOf(int32_t user_id) {
  uint64_t changes = 0;
  {
    std::lock_guard lock(sessions_mutex_);
    if (auto it = sessions_.find(user_id); it != sessions_.end()) return it->second;
    changes = sessions_changes_;
  }
  // Accounts with no session are not kept: names of accounts that do not
  // exist would fill the memory.
  auto row = db_->QueryOne("SELECT appguid, token_hash FROM sessions WHERE user_id = ?", {int64_t{user_id}});
  if (!row) return std::nullopt;
  BoundSession session{row->Text(0), row->Text(1)};
  std::lock_guard lock(sessions_mutex_);
  // Kept only if no session was rebound since the counter was read. Say it was 7, this query read
  // the old row, and a login then moved it to 8: caching the row now could bring back the replaced
  // session, so it is returned for this call but not stored. A rebind of a different account also
  // blocks the caching, which costs just one more query later.
  if (sessions_changes_ == changes) sessions_.emplace(user_id, session);
  return session;
}

// Replaces the cached session and advances the counter under one lock, so a lookup still waiting
// for its database row cannot see the one without the other. Leaving out the increment would let
// such a lookup cache an outdated row.
void GameService::Rebound(int32_t user_id, BoundSession session) {
  std::lock_guard lock(sessions_mutex_);
  sessions_[user_id] = std::move(session);
  ++sessions_changes_;
}

namespace {

// Session cookies and device secrets are 32 random bytes in lowercase
// hexadecimal; the server keeps only their SHA-256, so a copy of the database
// opens no session.
std::string NewToken() { return net::HexLower(net::RandomBytes(32)); }

// A plain, unsalted hash is enough for 32 random bytes, which cannot be guessed from a word list
// as a password can. Being the same each time, it also lets SessionUser and grants_ find an entry
// directly by digest.
std::string TokenDigest(std::string_view token) { return net::HexLower(net::Sha256(token)); }

// Accepts exactly the form NewToken makes: 32 bytes as 64 lowercase hexadecimal digits. Uppercase
// digits are refused, since the digest is taken over the text and "AB" would hash differently from
// "ab".
bool IsToken(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Collects the session token and guest secrets from the Cookie headers. Pairs without "=" and
// values that are not tokens are skipped without an error, so caller.session is either empty or 64
// hexadecimal digits. When the session cookie appears more than once the last valid one wins,
// whereas every valid guest secret is kept.
Caller ParseCookies(const std::vector<std::string>& cookie_headers) {
  Caller caller;
  for (std::string_view header : cookie_headers) {
    while (!header.empty()) {
      size_t end = header.find(';');
      std::string_view pair = Trim(header.substr(0, end));
      // Moves past the ";" before any of the continue statements below, so a skipped pair cannot
      // make the loop run forever. The views point into cookie_headers, and the kept values are
      // copied out of them.
      header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
      size_t eq = pair.find('=');
      if (eq == std::string_view::npos) continue;
      std::string_view name = Trim(pair.substr(0, eq));
      std::string_view value = Trim(pair.substr(eq + 1));
      if (!IsToken(value)) continue;
      if (name == kSessionCookie) {
        caller.session = std::string(value);
      } else if (name == kGuestSecretCookie) {
        caller.guest_secrets.emplace_back(value);
      }
    }
  }
  return caller;
}

// True when the caller's cookie is the one bound to this account. It goes through the session
// cache, so a repeated check usually needs no query.
bool GameService::HoldsSession(int32_t user_id, const Caller& caller) {
  if (caller.session.empty()) return false;
  auto session = BoundSessionOf(user_id);
  // A session row may have an empty token hash, meaning no cookie is bound to it. No cookie may
  // match such a row.
  if (!session || session->token_hash.empty()) return false;
  return net::ConstantTimeEquals(session->token_hash, TokenDigest(caller.session));
}

// The reverse of HoldsSession: finds the account from the cookie instead of testing a claimed one.
// The cache is keyed by user id and cannot answer this, so each call with a cookie queries the
// database.
std::optional<int32_t> GameService::SessionUser(const Caller& caller) {
  if (caller.session.empty()) return std::nullopt;
  auto row = db_->QueryOne("SELECT user_id FROM sessions WHERE token_hash = ?", {TokenDigest(caller.session)});
  if (!row) return std::nullopt;
  return static_cast<int32_t>(row->Int(0));
}

// Builds a Set-Cookie value. With max_age at 0 or below, Max-Age is left out and the browser keeps
// the cookie just for its own session. HttpOnly hides it from page scripts, and SameSite=Strict
// keeps it off requests started by other sites. The value is inserted unescaped, so it must not
// contain ";".
std::string GameService::CookieHeader(std::string_view name, const std::string& value, int64_t max_age) const {
  std::string header = std::string(name) + "=" + value + "; Path=/; HttpOnly; SameSite=Strict";
  if (max_age > 0) header += "; Max-Age=" + std::to_string(max_age);
  // Over HTTPS the cookie never travels in the clear.
  if (!settings_.tls_cert.empty()) header += "; Secure";
  return header;
}

// Overwrites the account's whole presence entry, creating it on first use. One entry is kept per
// account, so a call from a second guid replaces what the first one left.
void GameService::Touch(int32_t user_id, const std::string& appguid, int status, int tpos, int tid) {
  std::lock_guard lock(presence_mutex_);
  Presence& p = presence_[user_id];
  p.appguid = appguid;
  p.last_seen = clock_();
  p.status = status;
  p.tpos = tpos;
  p.tid = tid;
}

// An account is online if it was seen no more than kPresenceTimeout ago, that limit included. With
// other_than_guid set, an entry left by that same guid does not count, so a device can ask whether
// the account is in use elsewhere without finding itself. An empty guid turns this exception off.
bool GameService::IsOnline(int32_t user_id, const std::string& other_than_guid) {
  std::lock_guard lock(presence_mutex_);
  auto it = presence_.find(user_id);
  if (it == presence_.end()) return false;
  if (!other_than_guid.empty() && it->second.appguid == other_than_guid) return false;
  return clock_() - it->second.last_seen <= kPresenceTimeout;
}

// Starts a login that is not yet bound to a session: the token leaves in the cookie, and only its
// digest is kept, with the account and the time. The sessions table is not touched here, so
// HoldsSession does not accept the token until it has been bound.
std::string GameService::Grant(int32_t user_id) {
  std::string token = NewToken();
  std::lock_guard lock(presence_mutex_);
  const int64_t now = clock_();
  // Logins never bound would pile up; old ones are dropped as new ones come.
  if (grants_.size() >= 1024) {
    std::erase_if(grants_, [&](const auto& g) { return now - g.second.at > kGrantLifetime; });
  }
  grants_[TokenDigest(token)] = PendingGrant{user_id, now};
  return CookieHeader(kSessionCookie, token, 0);
}

// Validates the key of a store purchase. With neither part present the call is an ordinary one and
// gives nullopt; with just one present it is refused, because half a key could not recognise a
// repeat. The text in what describes the thing granted and is stored with the key, so that
// SeenGrant can tell a repeat from a reuse.
std::optional<GameService::StoreGrant> GameService::StoreGrantOf(const std::optional<std::string>& txn,
                                                                 const std::optional<std::string>& step,
                                                                 std::string what) {
  if (!txn && !step) return std::nullopt;
  if (!txn || !step) throw BadRequest{"a store grant needs both txn and grant"};
  // Store transaction ids are short plain tokens; anything else is refused
  // rather than kept.
  if (txn->empty() || txn->size() > 128) throw BadRequest{"txn is empty or too long"};
  for (char c : *txn) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == ':';
    if (!ok) throw BadRequest{"txn holds a character other than letters, digits and . _ - :"};
  }
  // The step separates several grants made under one transaction id, so the pair is the key and
  // not the id alone. Steps run from 0 to 9999.
  auto number = ParseDecimal(*step);
  if (!number || *number < 0 || *number > 9999) throw BadRequest{"grant is out of range"};
  return StoreGrant{*txn, *number, std::move(what)};
}

// The same for API arguments. An absent argument stays nullopt instead of becoming an empty text,
// which the checks above would refuse.
std::optional<GameService::StoreGrant> GameService::StoreGrantOf(const Args& args, std::string what) {
  std::optional<std::string> txn, step;
  if (args.Has("txn")) txn = args.Text("txn", 128);
  if (args.Has("grant")) step = args.Text("grant", 8);
  return StoreGrantOf(txn, step, std::move(what));
}

// Tells a retry from a misuse. If user 5 recorded txn "T1", step 0, as "PutSpin", the same request
// from user 5 is MadeBefore, while user 6, or user 5 with a different what, gets Conflict. Call it
// in the same database write as RecordGrant, or two copies of a post could both see New.
GameService::GrantSeen GameService::SeenGrant(const StoreGrant& grant, int32_t user_id) {
  auto row = db_->QueryOne("SELECT user_id, what FROM store_grants WHERE txn = ? AND step = ?",
                           {grant.txn, grant.step});
  if (!row) return GrantSeen::New;
  if (row->Int(0) != user_id || row->Text(1) != grant.what) return GrantSeen::Conflict;
  return GrantSeen::MadeBefore;
}

// Belongs in the same transaction as the change it stands for. A record without its change would
// make a retry look finished, and a change without its record would let the retry apply it again.
void GameService::RecordGrant(const StoreGrant& grant, int32_t user_id) {
  db_->Exec("INSERT INTO store_grants (txn, step, user_id, what) VALUES (?, ?, ?, ?)",
            {grant.txn, grant.step, int64_t{user_id}, grant.what});
}

Reply GameService::GrantConflict(const StoreGrant& grant, int32_t user_id) {
  log_.Warning("poolserver: 409 store grant " + grant.txn + "/" + std::to_string(grant.step) + " of user " +
               std::to_string(user_id) + " (" + grant.what + ") was made before for another account or grant");
  return TextReply(409, "conflict");
}

bool GameService::UserExists(int32_t user_id) {
  return db_->QueryOne("SELECT 1 FROM users WHERE id = ?", {int64_t{user_id}}).has_value();
}

bool GameService::Owns(int32_t user_id, std::string_view catalogue, int num) {
  return db_
      ->QueryOne("SELECT 1 FROM owned WHERE user_id = ? AND catalogue = ? AND num = ?",
                 {int64_t{user_id}, std::string(catalogue), int64_t{num}})
      .has_value();
}

// Looks for num in any active offer, whichever offer that is. The file is read on each call, so an
// edited promotion takes effect without a restart. An unknown catalogue, a missing file or
// unparsable JSON all give false, so the doubtful case grants nothing.
bool GameService::OfferGrants(std::string_view catalogue, int num) {
  // The offers the store sells are the ones in the promotion file this server
  // serves; an item may be granted at price 0 only when an active offer holds it.
  static const std::map<std::string_view, std::string_view> kOfferKeys = {
      {"data_cue", "cues"},         {"tablecolor", "tableColor"}, {"tableframe", "tableFrame"},
      {"tablepattern", "tablePattern"}, {"data_avatar", "avatar"},
  };
  auto key = kOfferKeys.find(catalogue);
  if (key == kOfferKeys.end()) return false;
  std::ifstream in(DataPath("json/promotion_1.json"));
  if (!in) return false;
  // With the last argument false, a syntax error gives a discarded value instead of an exception,
  // and the is_object test below then refuses it.
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("promotionLinks") || !doc["promotionLinks"].is_array()) return false;
  for (const auto& offer : doc["promotionLinks"]) {
    if (!offer.is_object() || offer.value("status", "") != "1") continue;
    auto list = offer.find(std::string(key->second));
    if (list == offer.end() || !list->is_array()) continue;
    for (const auto& item : *list) {
      // Item numbers are stored as strings in the file. Text that is not a number gives an empty
      // optional, which compares unequal to every num.
      if (item.is_string() && ParseDecimal(item.get<std::string>()) == num) return true;
    }
  }
  return false;
}

// Unlike OfferGrants, this accepts only the active offer whose inAppPurchaseId is offerId, so a
// boost in another offer does not count.
bool GameService::OfferGrantsBoost(std::string_view offerId, int kind) {
  std::ifstream in(DataPath("json/promotion_1.json"));
  if (!in) return false;
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("promotionLinks") || !doc["promotionLinks"].is_array()) return false;
  for (const auto& offer : doc["promotionLinks"]) {
    if (!offer.is_object() || offer.value("status", "") != "1" || offer.value("inAppPurchaseId", "") != offerId) continue;
    auto list = offer.find("boosts");
    if (list == offer.end() || !list->is_array()) continue;
    for (const auto& item : *list) {
      if (!item.is_string()) continue;
      const std::string text = item.get<std::string>();
      const size_t dash = text.find('-');
      // Boost items have the form "kind-rest": for "3-5" the kind is 3. Only the part before the
      // first dash is compared, and an item without a dash is skipped.
      if (dash != std::string::npos && ParseDecimal(text.substr(0, dash)) == kind) return true;
    }
  }
  return false;
}

// Stores the four spin flags of an account. It takes a form instead of an API query, so it repeats
// for itself the steps Api does for its endpoints: strict parsing, session check, checksum check,
// and turning exceptions into replies.
Reply GameService::PutSpin(const Form& form, const Caller& caller) {
  static const char* const kFields[] = {"userId", "spin1", "spin2", "spin3", "spin4"};
  for (const auto& [name, value] : form) {
    // Unknown fields are refused instead of ignored. The three names here are optional at this
    // point; those in kFields are required by the loop below.
    bool known = name == "chksum" || name == "txn" || name == "grant";
    for (const char* f : kFields) known = known || name == f;
    if (!known) return TextReply(400, "bad request");
  }
  int64_t values[5] = {};
  for (int i = 0; i < 5; ++i) {
    auto it = form.find(kFields[i]);
    if (it == form.end()) return TextReply(400, "bad request");
    auto v = ParseDecimal(it->second);
    // Index 0 is the user id, whose range is checked later; the other four are flags and must be 0
    // or 1.
    if (!v || (i > 0 && *v != 0 && *v != 1)) return TextReply(400, "bad request");
    values[i] = *v;
  }
  try {
    // The range test comes first because the cast to 32 bits would otherwise turn a too large id
    // into that of some other account.
    if (values[0] < INT32_MIN || values[0] > INT32_MAX || !HoldsSession(static_cast<int32_t>(values[0]), caller)) {
      return Forbidden(log_, "PutSpin: the caller does not hold the session of user " + std::to_string(values[0]));
    }
    // The flags are signed as a request is: the launch key over "spin1=..&spin4=..".
    auto sum = form.find("chksum");
    auto guid = SessionGuid(static_cast<int32_t>(values[0]));
    std::string text;
    // Rebuilt from the parsed numbers in a fixed order, for instance
    // "spin1=1&spin2=0&spin3=0&spin4=1", so the order of fields in the form does not affect the
    // checksum.
    for (int i = 1; i < 5; ++i) text += (i > 1 ? "&" : "") + std::string(kFields[i]) + "=" + std::to_string(values[i]);
    if (sum == form.end() || !guid ||
        !net::ConstantTimeEquals(net::QueryChecksum(net::LaunchKey(settings_.master_key, *guid), text), sum->second)) {
      return Forbidden(log_, "PutSpin: the flags of user " + std::to_string(values[0]) + " are not signed");
    }
    // The spin of a store purchase carries the purchase's grant key; its
    // answer is the four flags as stored, so a device whose first post was
    // answered too late takes the server's flags instead of its own.
    auto field = [&](const char* name) -> std::optional<std::string> {
      auto it = form.find(name);
      if (it == form.end()) return std::nullopt;
      return it->second;
    };
    auto grant = StoreGrantOf(field("txn"), field("grant"), "PutSpin");
    const int32_t user_id = static_cast<int32_t>(values[0]);
    // The lookup of the grant, its record and the update share one write, and Commit is called
    // only once the update has found the account.
    return db_->Write([&](Transaction& tx) -> Reply {
      if (grant) {
        GrantSeen seen = SeenGrant(*grant, user_id);
        if (seen == GrantSeen::Conflict) return GrantConflict(*grant, user_id);
        // A repeat changes nothing and reads back what is stored now, which may differ from the
        // flags in this post if they were changed in between.
        if (seen == GrantSeen::MadeBefore) {
          auto row = db_->QueryOne("SELECT spin1, spin2, spin3, spin4 FROM users WHERE id = ?", {int64_t{user_id}});
          if (!row) return TextReply(404, "no such user");
          std::string stored;
          for (int i = 0; i < 4; ++i)
            stored += (i > 0 ? "&spin" : "spin") + std::to_string(i + 1) + "=" + std::to_string(row->Int(i) != 0);
          return TextReply(200, stored);
        }
        RecordGrant(*grant, user_id);
      }
      int changed = db_->Exec("UPDATE users SET spin1 = ?, spin2 = ?, spin3 = ?, spin4 = ? WHERE id = ?",
                              {values[1], values[2], values[3], values[4], values[0]});
      if (changed == 0) return TextReply(404, "no such user");
      tx.Commit();
      // A first post with a grant is answered in the same format as a repeat, so the device can
      // read both alike. Without a grant the answer is just "ok".
      return TextReply(200, grant ? text : "ok");
    });
  } catch (const BadRequest& bad) {
    log_.Warning("poolserver: 400 PutSpin: " + bad.reason);
    return TextReply(400, "bad request");
  } catch (const DbError& error) {
    log_.Error("poolserver: database: " + error.message);
    return TextReply(500, "server error");
  }
}

namespace {

// Avatar names reach a file path only when they are plain: ASCII letters, digits
// and underscores, no longer than 64 characters.
bool IsPlainName(std::string_view name) {
  // Without dots and slashes a name cannot leave the avatars folder or choose its own file
  // extension.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Reads a whole file as bytes. nullopt means it could not be opened; an empty file gives an empty
// string, so callers can tell the two apart.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace

// Serves a stored picture. The name must be longer than ".png" itself, and what is left after
// removing the suffix must be plain, before any path is built from it.
Reply GameService::DownloadAvatar(std::string_view file_name) {
  constexpr std::string_view kSuffix = ".png";
  if (file_name.size() <= kSuffix.size() || file_name.substr(file_name.size() - kSuffix.size()) != kSuffix) {
    return TextReply(400, "bad request");
  }
  std::string_view name = file_name.substr(0, file_name.size() - kSuffix.size());
  if (!IsPlainName(name)) return TextReply(400, "bad request");
  auto bytes = ReadFile(DataPath("avatars/" + std::string(name) + ".png"));
  if (!bytes) return TextReply(404, "no such picture");
  // A file stored before uploads were checked may hold anything; it is never
  // served under a picture's type.
  if (!HasPngLayout(*bytes)) {
    log_.Warning("poolserver: the stored picture " + std::string(name) + " is not a PNG; not served");
    return TextReply(404, "no such picture");
  }
  return Reply{200, std::move(*bytes), "image/png"};
}

// Stores the caller's own picture. Name and ownership are checked before the image, so a caller
// without the right session cannot make the server examine the bytes.
Reply GameService::UploadAvatar(std::string_view name, std::string_view bytes, const Caller& caller) {
  if (!IsPlainName(name)) return TextReply(400, "bad request");
  // A picture is stored only under its owner's name: "avatar_" and the id of
  // the account whose session the caller holds.
  try {
    auto owner = SessionUser(caller);
    // The account comes from the cookie and not from the name: the holder of account 12 can write
    // "avatar_12" and nothing else.
    if (!owner || name != "avatar_" + std::to_string(*owner)) {
      return Forbidden(log_, "upload.php: " + std::string(name) + " is not the caller's own picture");
    }
  } catch (const DbError& error) {
    log_.Error("poolserver: database: " + error.message);
    return TextReply(500, "server error");
  }
  std::string why;
  if (!IsAvatarPng(bytes, &why)) {
    log_.Warning("poolserver: 400 upload.php: " + why);
    return TextReply(400, "bad request");
  }
  // Written beside and renamed, so a reader never sees half a picture.
  std::string path = DataPath("avatars/" + std::string(name) + ".png");
  // DownloadAvatar cannot serve this file, since its name does not end in ".png". One left by a
  // failed write is truncated by the next upload.
  std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Covers a failed open as well as a failed write. The inner block closes the stream before the
    // rename, and on an early return the earlier picture stays in place.
    if (!out) return TextReply(500, "server error");
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) return TextReply(500, "server error");
  return TextReply(200, "ok");
}

// Just two fixed names are accepted, so no other text from a request reaches the path. The first
// is also the file that OfferGrants and OfferGrantsBoost read.
Reply GameService::PromotionFile(std::string_view file_name) {
  if (file_name != "promotion_1.json" && file_name != "promotion_2.json") return TextReply(404, "not found");
  auto bytes = ReadFile(DataPath("json/" + std::string(file_name)));
  if (!bytes) return TextReply(404, "not found");
  return Reply{200, std::move(*bytes), "application/json"};
}

namespace {
// Bundle names as the game asks for them; anything else never reaches a path.
bool IsBundleFileName(std::string_view file) {
  constexpr std::string_view kExt = ".bundle";
  // The name before the extension has 1 to 64 characters. Refusing a bare ".bundle" here is also
  // what makes reading name[0] below valid.
  if (file.size() <= kExt.size() || file.size() > 64 + kExt.size() || file.substr(file.size() - kExt.size()) != kExt)
    return false;
  const std::string_view name = file.substr(0, file.size() - kExt.size());
  if (name[0] == '.') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}
}  // namespace

// Serves a bundle, or a manifest built on request from the bundles in the folder. Each manifest
// request reads and hashes every listed file, so it follows changes in the folder at once, at a
// cost that grows with their total size.
Reply GameService::AssetFile(std::string_view file_name) {
  const std::string folder = DataPath("Asset/Android");
  if (file_name == "manifest.json") {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::error_code ec;
    std::vector<std::string> files;
    // With the error code passed, a missing folder gives an empty range instead of an exception,
    // and the manifest then lists no bundles. The name filter is the one used for downloads, so
    // nothing is listed that would be refused when asked for.
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.is_regular_file() && IsBundleFileName(entry.path().filename().string()))
        files.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting gives the same manifest for the same files.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
      auto bytes = ReadFile(folder + "/" + f);
      // A file can vanish between the listing and the read; it is then left out.
      if (!bytes) continue;
      // 7 is the length of ".bundle", so "table.bundle" is listed as "table". Size and hash come
      // from the same bytes in memory, so they agree with each other.
      list.push_back({{"name", f.substr(0, f.size() - 7)},
                      {"version", 1},
                      {"size", static_cast<int64_t>(bytes->size())},
                      {"sha256", net::HexLower(net::Sha256(*bytes))}});
    }
    return JsonReply(nlohmann::ordered_json{{"bundles", list}});
  }
  if (!IsBundleFileName(file_name)) return TextReply(404, "not found");
  auto bytes = ReadFile(folder + "/" + std::string(file_name));
  if (!bytes) return TextReply(404, "not found");
  return Reply{200, std::move(*bytes), "application/octet-stream"};
}

// Echoes the caller's address and leaves each other field empty or zero, while keeping all the
// keys so that a reader finds every one it looks up.
Reply GameService::GeoIp(std::string_view remote_address) {
  // A stand-in that knows no addresses: the game then treats the country as
  // unknown, which is what a real lookup answers for a loopback caller.
  nlohmann::ordered_json j = {
      {"ip", std::string(remote_address)}, {"country_code", ""}, {"country_name", ""}, {"region_code", ""},
      {"region_name", ""}, {"city", ""}, {"zip_code", ""}, {"time_zone", ""}, {"latitude", 0.0},
      {"longitude", 0.0}, {"metro_code", 0},
  };
  return JsonReply(j);
}

}  // namespace pool::poolserver
