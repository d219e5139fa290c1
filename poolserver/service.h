#pragma once
// The game server's behaviour, apart from HTTP: the JSON API, the account
// scripts, the spin-flag post, avatar files and promotion files. Every entry
// takes what the transport received and returns a whole reply; the HTTP layer
// (http_server.h) only routes and adds headers.
//
// Safe forms kept here:
//  - a signed call is accepted only when its checksum matches the launch key of
//    the caller's live session (the launch GUID bound by "checklogin"), so the
//    "userId" of a signed call is bound to that session;
//  - "checklogin" binds a session only after an account script accepted the same
//    account moments before;
//  - prices and payouts come from catalogue.h, never from the query;
//  - every SQL statement binds its values;
//  - a malformed or unknown parameter gives HTTP 400 and changes nothing.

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
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
};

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
  Reply Api(std::string_view endpoint, std::string_view query);

  /// The account scripts by file name ("checklogin.php", ...); text replies.
  Reply AccountScript(std::string_view script, const Form& form);

  /// POST "/Corvello/myapp/PutSpin".
  Reply PutSpin(const Form& form);

  /// GET "/Corvello/download.php?avatar=" + name + ".png".
  Reply DownloadAvatar(std::string_view file_name);
  /// POST "/Corvello/upload.php": the file part's name and bytes.
  Reply UploadAvatar(std::string_view name, std::string_view bytes);

  /// GET "/json/promotion_1.json" and "/json/promotion_2.json".
  Reply PromotionFile(std::string_view file_name);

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

  using Handler = Reply (GameService::*)(const ApiQuery&, int32_t user_id);
  struct Endpoint {
    const char* name;
    bool is_signed;
    Handler handler;
  };
  static const std::vector<Endpoint>& Endpoints();

  // Signatures and sessions.
  bool CheckSignature(const ApiQuery& q);
  std::optional<std::string> SessionGuid(int32_t user_id);
  void Touch(int32_t user_id, const std::string& appguid, int status, int tpos, int tid);
  bool IsOnline(int32_t user_id, const std::string& other_than_guid);
  void Grant(int32_t user_id);

  // API endpoints (service_user.cpp, service_match.cpp, service_shop.cpp, service_tournament.cpp).
  Reply CheckStatus(const ApiQuery&, int32_t);
  Reply CheckLogin(const ApiQuery&, int32_t);
  Reply OnlineStatus(const ApiQuery&, int32_t);
  Reply GetSpin(const ApiQuery&, int32_t);
  Reply AddCash(const ApiQuery&, int32_t);
  Reply AddCoin(const ApiQuery&, int32_t);
  Reply AddFriend(const ApiQuery&, int32_t);
  Reply GetAIInfo(const ApiQuery&, int32_t);
  Reply GetCupInfo(const ApiQuery&, int32_t);
  Reply GetFriendOnlineStatus(const ApiQuery&, int32_t);
  Reply GetUserInfo(const ApiQuery&, int32_t);
  Reply ProcessFBPurchase(const ApiQuery&, int32_t);
  Reply SearchFriend(const ApiQuery&, int32_t);
  Reply GameStart(const ApiQuery&, int32_t);
  Reply GameEnd(const ApiQuery&, int32_t);
  Reply GameEndAI(const ApiQuery&, int32_t);
  Reply TournamentStart(const ApiQuery&, int32_t);
  Reply TournamentStartAI(const ApiQuery&, int32_t);
  Reply GetMaxTournamentId(const ApiQuery&, int32_t);
  Reply CheckTournamentGame(const ApiQuery&, int32_t);
  Reply GetTournamentBall(const ApiQuery&, int32_t);
  Reply SetTournamentBall(const ApiQuery&, int32_t);
  Reply SetTournamentGame(const ApiQuery&, int32_t);
  Reply SetTournamentWinner(const ApiQuery&, int32_t);
  Reply GetTournamentWinner(const ApiQuery&, int32_t);
  Reply BuyTable(const ApiQuery&, int32_t);
  Reply SetBoosts(const ApiQuery&, int32_t);
  Reply SetCue(const ApiQuery&, int32_t);
  Reply SetTable(const ApiQuery&, int32_t);
  Reply SetAvatar(const ApiQuery&, int32_t);

  // Account scripts (service_accounts.cpp).
  Reply LoginScript(const Form& form);
  Reply SocialLoginScript(const Form& form);
  Reply RegistrationForm();
  Reply RegisterScript(const Form& form);
  Reply PasswordResetScript(const Form& form);
  int64_t CreateAccount(const std::string& username, const std::optional<std::string>& email,
                        const std::optional<std::string>& password_record, int type, const std::string& nickname,
                        int country);

  // Shared helpers.
  bool UserExists(int32_t user_id);
  bool Owns(int32_t user_id, std::string_view catalogue, int num);
  bool OfferGrants(std::string_view catalogue, int num);
  std::string DataPath(std::string_view relative) const;

  Settings settings_;
  Log& log_;
  Clock clock_;
  std::unique_ptr<FolderLock> lock_;
  std::unique_ptr<Database> db_;
  std::mutex presence_mutex_;
  std::map<int32_t, Presence> presence_;
  std::map<int32_t, int64_t> grants_;
  std::string dummy_password_record_;
};

/// Seconds without a heartbeat after which a launch counts as gone.
constexpr int64_t kPresenceTimeout = 30;
/// Seconds an account-script login stays good for binding a session.
constexpr int64_t kGrantLifetime = 600;

}  // namespace pool::poolserver
