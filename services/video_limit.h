#pragma once
// The rules of the lobby's rewarded coin video: at most 5 views a day, the day
// being the device's local calendar date, and the coin text per language.
// The count is stored as views left; it starts again at 5 when the lobby
// loads on another local date than the last view's, and never goes below 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/device_clock.h"

namespace pool {

class Log;

inline constexpr int32_t kCoinVideosPerDay = 5;

/// What the preferences hold of the limit.
struct CoinVideoLimitStore {
  /// "checklimit" exists: the limit was set up once.
  bool initialised = false;
  /// "MainMenuVideoLimitForCoin".
  int32_t limit = 0;
  /// "lastVideoShowTime": the date value of the last view (UTC ticks with the UTC mark); empty when none.
  std::string lastVideoShowTime;
};

/// The views left when the lobby loads at `nowUtcMicros`. A stored time that
/// is not a date value cannot prove the day is the same: the limit starts
/// again (and `warning` says why).
int32_t CoinVideoLimitAtLobbyLoad(const CoinVideoLimitStore& stored, int64_t nowUtcMicros, const DeviceClock& clock,
                                  std::string* warning = nullptr);
/// The views left after one more view.
inline int32_t CoinVideoLimitAfterView(int32_t limit) { return limit > 1 ? limit - 1 : 0; }
/// The stored form of a view's moment.
std::string CoinVideoShowTime(int64_t nowUtcMicros);

/// The reward text for `value` coins in a language ("English (United States)"):
/// the number and the last matching row's word, " " for a language outside the table.
std::string CoinRewardText(int32_t value, std::string_view language);

}  // namespace pool
