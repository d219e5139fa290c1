#pragma once
// Helpers shared by the endpoint files of the game service.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "poolserver/database.h"
#include "poolserver/service.h"

namespace pool::poolserver {

using Json = nlohmann::ordered_json;

/// Longest API query accepted, in bytes.
constexpr size_t kMaxQueryLength = 4096;

inline Reply TextReply(int status, std::string text) { return Reply{status, std::move(text), "text/plain"}; }

/// A JSON reply. Stored text that is not UTF-8 (kept before every field was
/// checked on input) is written with U+FFFD in its place, so one bad byte in a
/// nickname never turns the replies that carry it into errors.
inline Reply JsonReply(const Json& j) {
  return Reply{200, j.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json"};
}

/// A refused call: logged (without its query, which may name a secret), 403.
inline Reply Forbidden(Log& log, const std::string& why) {
  log.Warning("poolserver: 403 " + why);
  return TextReply(403, "forbidden");
}

/// Balances are 32-bit on the device; a credit never carries one past the top.
inline int64_t ClampBalance(int64_t v) {
  if (v < 0) return 0;
  if (v > INT32_MAX) return INT32_MAX;
  return v;
}

/// The columns every profile reply reads, in this order (see ProfileColumns()).
inline const char* ProfileColumns() {
  return "id, extid, nickname, country, rank, level, point, max_point, coin, cash, avatar, avatar_chksum, cue, "
         "t_color, t_pattern, t_frame, play_cnt, win_cnt, t_win, t_cnt";
}
enum ProfileColumn {
  kId, kExtid, kNickname, kCountry, kRank, kLevel, kPoint, kMaxPoint, kCoin, kCash, kAvatar, kAvatarChksum, kCue,
  kTColor, kTPattern, kTFrame, kPlayCnt, kWinCnt, kTWin, kTCnt,
};

/// The title of each rank.
extern const char* const kRankNames[15];

/// A profile row as the record the game fills for a friend or a search result.
Json FriendProfile(const DbRow& row);

/// The 16 trophy entries of a user, {"status": 1} for each one earned.
Json TrophyList(Database& db, int64_t user_id);
/// The cups of a user, {"status": cup number} each.
Json CupList(Database& db, int64_t user_id);

/// Level and rank rules: points needed for the next level, the rank a level gives.
int64_t MaxPointForLevel(int64_t level);
int64_t RankForLevel(int64_t level);

}  // namespace pool::poolserver
