#pragma once
// The game server's behaviour, apart from HTTP: the JSON API, the account
// scripts, the spin-flag post, avatar files and promotion files. Every entry
// takes what the transport received and returns a whole reply; the HTTP layer
// (http_server.h) only routes and adds headers.
//
// Safe forms kept here:
//  - sessions are bound to the client that logged in, as web-script servers do
//    it: an account script that accepts a login sets a fresh session cookie;
//    "checklogin" binds the account's session only for the holder of that
//    cookie, and every call that changes a player's state (signed or not, and
//    the spin post and the picture upload) is taken only with the session
//    cookie of the account it names;
//  - a guest account gets a long-lived device secret (a cookie) when it is
//    made, and a later guest login of that account needs it back;
//  - a signed call is accepted only when its checksum matches the launch key of
//    the caller's live session (the launch GUID bound by "checklogin"), so the
//    "userId" of a signed call is bound to that session;
//  - prices and payouts come from catalogue.h, never from the query;
//  - every SQL statement binds its values;
//  - a malformed or unknown parameter gives HTTP 400 and changes nothing.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "poolserver/database.h"
#include "poolserver/folder_lock.h"
#include "poolserver/query.h"
#include "poolserver/settings.h"

namespace pool::poolserver {

/// One whole reply.
struct Reply {
  Reply(int status_ = 200, std::string body_ = {}, std::string content_type_ = "application/json")
      : status(status_), body(std::move(body_)), content_type(std::move(content_type_)) {}
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  /// "Set-Cookie" header values, in order.
  std::vector<std::string> cookies;
};

/// What a request proves about its client: the cookies it carries.
struct Caller {
  /// The "session" cookie's value; empty when it carries none that is well formed.
  std::string session;
  /// Every "guest_secret" cookie value (a client may hold one from this launch
  /// and send its stored one beside it).
  std::vector<std::string> guest_secrets;
};

/// Names of the cookies the server sets.
inline constexpr std::string_view kSessionCookie = "session";
inline constexpr std::string_view kGuestSecretCookie = "guest_secret";

/// Reads the values of "Cookie" headers. Only the server's own cookies with a
/// well-formed value (64 lowercase hexadecimal digits) are taken; the rest is
/// ignored.
Caller ParseCookies(const std::vector<std::string>& cookie_headers);

/// Fields of an HTML form, decoded.
using Form = std::map<std::string, std::string>;

/// Decodes an application/x-www-form-urlencoded body ("+" is a blank); nothing when
/// an escape is broken or a name repeats.
std::optional<Form> ParseForm(std::string_view body);

/// Seconds since the epoch; tests pass their own.
using Clock = std::function<int64_t()>;
Clock SystemClock();

class GameService {
 public:
  GameService(const Settings& settings, Log& log, Clock clock);
  ~GameService();

  /// GET "/Corvello/index.php/myapp/" + endpoint, with the raw query after "?".
  Reply Api(std::string_view endpoint, std::string_view query, const Caller& caller = {});

  /// The account scripts by file name ("checklogin.php", ...); text replies.
  Reply AccountScript(std::string_view script, const Form& form, const Caller& caller = {});

  /// POST "/Corvello/myapp/PutSpin".
  Reply PutSpin(const Form& form, const Caller& caller = {});

  /// GET "/Corvello/download.php?avatar=" + name + ".png".
  Reply DownloadAvatar(std::string_view file_name);
  /// POST "/Corvello/upload.php": the file part's name and bytes; the name must
  /// be the picture name of the caller's own account.
  Reply UploadAvatar(std::string_view name, std::string_view bytes, const Caller& caller = {});

  /// GET "/json/promotion_1.json" and "/json/promotion_2.json".
  Reply PromotionFile(std::string_view file_name);

  /// GET "/Asset/Android/" + file: a bundle file of the data folder's
  /// "Asset/Android/" ("name.bundle", the name of letters, digits, "-", "_"
  /// and "."), or "manifest.json", made from the folder: every bundle with its
  /// version, size and SHA-256.
  Reply AssetFile(std::string_view file_name);

  /// GET "/json/": the country lookup's stand-in.
  Reply GeoIp(std::string_view remote_address);

 private:
  struct Presence {
    std::string appguid;
    int64_t last_seen = 0;
    int status = 0;
    int tpos = -1;
    int tid = -1;
  };

  using Handler = Reply (GameService::*)(const ApiQuery&, int32_t user_id, const Caller&);
  /// Who may make a call: anyone (lookups that change nothing), or only the
  /// holder of the session cookie of the account named by "userId".
  enum class Access { Anyone, Session };
  struct Endpoint {
    const char* name;
    bool is_signed;
    Access access;
    Handler handler;
  };
  static const std::vector<Endpoint>& Endpoints();

  // Signatures and sessions.
  bool CheckSignature(const ApiQuery& q);
  std::optional<std::string> SessionGuid(int32_t user_id);
  /// An account's bound session as the sessions table holds it.
  struct BoundSession {
    std::string appguid;
    std::string token_hash;
  };
  /// The bound session of `user_id`, from memory when it is known there, else
  /// read from the table and kept. Every call that needs a session asks this.
  std::optional<BoundSession> BoundSessionOf(int32_t user_id);
  /// Keeps a session just bound in the table (after its commit) in memory.
  void Rebound(int32_t user_id, BoundSession session);
  /// Whether `caller` holds the bound session of `user_id`.
  bool HoldsSession(int32_t user_id, const Caller& caller);
  /// The account whose bound session `caller` holds, if any.
  std::optional<int32_t> SessionUser(const Caller& caller);
  void Touch(int32_t user_id, const std::string& appguid, int status, int tpos, int tid);
  bool IsOnline(int32_t user_id, const std::string& other_than_guid);
  /// After an account script accepted a login: a fresh session cookie, whose
  /// holder alone may then bind the account's session with "checklogin".
  std::string Grant(int32_t user_id);
  /// A "Set-Cookie" value; `max_age` 0 makes a cookie of the launch.
  std::string CookieHeader(std::string_view name, const std::string& value, int64_t max_age) const;

  // API endpoints (service_user.cpp, service_match.cpp, service_shop.cpp, service_tournament.cpp).
  Reply CheckStatus(const ApiQuery&, int32_t, const Caller&);
  Reply CheckLogin(const ApiQuery&, int32_t, const Caller&);
  Reply OnlineStatus(const ApiQuery&, int32_t, const Caller&);
  Reply GetSpin(const ApiQuery&, int32_t, const Caller&);
  Reply AddCash(const ApiQuery&, int32_t, const Caller&);
  Reply AddCoin(const ApiQuery&, int32_t, const Caller&);
  Reply AddFriend(const ApiQuery&, int32_t, const Caller&);
  Reply GetAIInfo(const ApiQuery&, int32_t, const Caller&);
  Reply GetCupInfo(const ApiQuery&, int32_t, const Caller&);
  Reply GetFriendOnlineStatus(const ApiQuery&, int32_t, const Caller&);
  Reply GetUserInfo(const ApiQuery&, int32_t, const Caller&);
  Reply ProcessFBPurchase(const ApiQuery&, int32_t, const Caller&);
  Reply SearchFriend(const ApiQuery&, int32_t, const Caller&);
  Reply GameStart(const ApiQuery&, int32_t, const Caller&);
  Reply GameEnd(const ApiQuery&, int32_t, const Caller&);
  Reply GameEndAI(const ApiQuery&, int32_t, const Caller&);
  Reply TournamentStart(const ApiQuery&, int32_t, const Caller&);
  Reply TournamentStartAI(const ApiQuery&, int32_t, const Caller&);
  Reply GetMaxTournamentId(const ApiQuery&, int32_t, const Caller&);
  Reply CheckTournamentGame(const ApiQuery&, int32_t, const Caller&);
  Reply GetTournamentBall(const ApiQuery&, int32_t, const Caller&);
  Reply SetTournamentBall(const ApiQuery&, int32_t, const Caller&);
  Reply SetTournamentGame(const ApiQuery&, int32_t, const Caller&);
  Reply SetTournamentWinner(const ApiQuery&, int32_t, const Caller&);
  Reply GetTournamentWinner(const ApiQuery&, int32_t, const Caller&);
  Reply BuyTable(const ApiQuery&, int32_t, const Caller&);
  Reply SetBoosts(const ApiQuery&, int32_t, const Caller&);
  Reply SetCue(const ApiQuery&, int32_t, const Caller&);
  Reply SetTable(const ApiQuery&, int32_t, const Caller&);
  Reply SetAvatar(const ApiQuery&, int32_t, const Caller&);

  // Account scripts (service_accounts.cpp).
  Reply LoginScript(const Form& form);
  Reply SocialLoginScript(const Form& form, const Caller& caller);
  Reply RegistrationForm();
  Reply RegisterScript(const Form& form);
  Reply PasswordResetScript(const Form& form);
  int64_t CreateAccount(const std::string& username, const std::optional<std::string>& email,
                        const std::optional<std::string>& password_record, int type, const std::string& nickname,
                        int country);

  // Store grants. A grant of a paid store purchase carries the purchase's
  // transaction id and its own number within the purchase ("txn" and
  // "grant"); the server records the pair in the same write as the grant, and
  // a grant sent again (its reply was lost) is answered without being made
  // twice.
  struct StoreGrant {
    std::string txn;
    int64_t step = 0;
    /// What is granted, as the first call asked it; a later call with the same
    /// key must ask the same.
    std::string what;
  };
  /// The call's store grant, if it carries "txn" and "grant" (both or neither).
  static std::optional<StoreGrant> StoreGrantOf(const std::optional<std::string>& txn,
                                                const std::optional<std::string>& step, std::string what);
  static std::optional<StoreGrant> StoreGrantOf(const Args& args, std::string what);
  enum class GrantSeen { New, MadeBefore, Conflict };
  /// Inside the grant's write: whether it was made before for this account
  /// (a replay), or its key belongs to another account's or another grant.
  GrantSeen SeenGrant(const StoreGrant& grant, int32_t user_id);
  /// Inside the grant's write, before its commit.
  void RecordGrant(const StoreGrant& grant, int32_t user_id);
  Reply GrantConflict(const StoreGrant& grant, int32_t user_id);
  /// Adds `value` to the balance "coin" or "cash" in one write, once per
  /// store grant: a grant made before answers with the balance as it stands.
  Reply CreditBalance(int32_t user_id, std::string_view balance, int64_t value, const std::optional<StoreGrant>& grant);

  // Shared helpers.
  bool UserExists(int32_t user_id);
  bool Owns(int32_t user_id, std::string_view catalogue, int num);
  bool OfferGrants(std::string_view catalogue, int num);
  /// The active offer `offer` of the promotion file grants boosts of `kind`.
  bool OfferGrantsBoost(std::string_view offer, int kind);
  std::string DataPath(std::string_view relative) const;

  Settings settings_;
  Log& log_;
  Clock clock_;
  std::unique_ptr<FolderLock> lock_;
  std::unique_ptr<Database> db_;
  std::mutex presence_mutex_;
  std::map<int32_t, Presence> presence_;
  // The bound sessions read or written so far, beside the table; guarded by
  // sessions_mutex_. `sessions_changes_` counts bindings, so a read of the
  // table that a binding overtook is not kept.
  std::mutex sessions_mutex_;
  std::map<int32_t, BoundSession> sessions_;
  uint64_t sessions_changes_ = 0;
  struct PendingGrant {
    int32_t user_id = 0;
    int64_t at = 0;
  };
  /// Account-script logins not yet bound, by the digest of their session cookie.
  std::map<std::string, PendingGrant> grants_;

  std::string dummy_password_record_;

  // Password hashes cost tens of milliseconds of CPU each on purpose; only a
  // few run at once, so a wave of logins or registrations leaves the other
  // cores to every other request.
  std::mutex hash_mutex_;
  std::condition_variable hash_free_;
  int hashes_running_ = 0;
  int max_hashes_ = 1;
  class HashSlot;
};

/// Seconds without a heartbeat after which a launch counts as gone.
constexpr int64_t kPresenceTimeout = 30;
/// Seconds an account-script login stays good for binding a session.
constexpr int64_t kGrantLifetime = 600;
/// Seconds a guest's device secret cookie is kept by the client: ten years.
constexpr int64_t kGuestSecretMaxAge = 315360000;

}  // namespace pool::poolserver
