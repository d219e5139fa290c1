/*
 * Works out how many coin videos are left when the lobby loads, and writes the texts for a view's
 * time and for the coins won. The stored count decides first, and the stored time is parsed only
 * once that count is used up. CoinVideoShowTime writes the tick number that the load check parses
 * back, so both must keep one format.
 */
#include "services/video_limit.h"

#include <charconv>

#include "shop/rewards/timed_gift.h"

namespace pool {

int32_t CoinVideoLimitAtLobbyLoad(const CoinVideoLimitStore& stored, int64_t nowUtcMicros, const DeviceClock& clock,
                                  std::string* warning) {
  if (!stored.initialised) return kCoinVideosPerDay;
  // A positive count is returned without reading the date, capped at the daily number: 3 stays 3,
  // 9 becomes 5.
  if (stored.limit > 0) return stored.limit > kCoinVideosPerDay ? kCoinVideosPerDay : stored.limit;
  int64_t ticks = 0;
  const char* b = stored.lastVideoShowTime.data();
  const char* e = b + stored.lastVideoShowTime.size();
  auto [end, ec] = std::from_chars(b, e, ticks);
  std::optional<int64_t> last;
  // The parse must use up the whole string: "123x" stops at the x and leaves `last` unset.
  if (ec == std::errc() && end == e) last = UnixMicrosFromTicks(ticks);
  if (!last) {
    if (warning) *warning = "the last coin video's time \"" + stored.lastVideoShowTime + "\" is not a date; the limit starts again";
    return kCoinVideosPerDay;
  }
  // Both moments on the local calendar: a view late in the UTC evening is the next local day east of UTC.
  const bool sameDay = LocalDay(clock.ToLocal(*last)) == LocalDay(clock.ToLocal(nowUtcMicros));
  return sameDay ? 0 : kCoinVideosPerDay;
}

std::string CoinVideoShowTime(int64_t nowUtcMicros) { return std::to_string(UtcTicksFromUnixMicros(nowUtcMicros)); }

std::string CoinRewardText(int32_t value, std::string_view language) {
  struct Row {
    std::string_view language, word;
  };
  static constexpr Row kRows[] = {
      {"English", " Coins!"},
      {"German", " Münzen!"},
      {"French", " Jetons!"},
      {"Indonesian", " Koin!"},
      {"Italian", " Monete"},
      {"Thai", " เหรียญ!"},
      {"Russian", " Монета!"},
      {"Spanish", " Monedas!"},
      {"Portuguese", " Moedas!"},
      {"Chinese", " 硬币"},
      {"Korean", " 동전!"},
      {"Japanese", " 硬貨!"},
      {"Turkish", " çip!"},
      {"Arabic", " عملات معدنية"},
  };
  std::string out = " ";
  // The search is by substring, so "German (Austria)" finds the German row; the number is written
  // only on a match.
  for (const Row& r : kRows)
    if (language.find(r.language) != std::string_view::npos) out = std::to_string(value) + std::string(r.word);
  return out;
}

}  // namespace pool
