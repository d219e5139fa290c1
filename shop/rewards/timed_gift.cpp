/*
 * Keeps a gift's wait going across a restart by storing when it was saved and how many seconds
 * were left. Save gives that pair, with the moment as a tick number in text, and Restore parses
 * it, subtracts the time gone by and caps the result. GiftTimeText turns the parts from
 * SplitGiftTime into the text shown.
 */
#include "shop/rewards/timed_gift.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pool {

namespace {
// Ticks from 0001-01-01 to 1970-01-01, and the kind bits of a date value.
constexpr int64_t kEpochTicks = 621355968000000000LL;
constexpr int64_t kUtcKind = int64_t{1} << 62;
constexpr int64_t kKindMask = int64_t{3} << 62;
}  // namespace

int64_t UtcTicksFromUnixMicros(int64_t unixMicros) { return (kEpochTicks + unixMicros * 10) | kUtcKind; }

std::optional<int64_t> UnixMicrosFromTicks(int64_t ticks) {
  // Both top bits are tested, so a value with bit 63 set as well is refused.
  if ((ticks & kKindMask) != kUtcKind) return std::nullopt;
  return ((ticks & ~kKindMask) - kEpochTicks) / 10;
}

GiftTime SplitGiftTime(float seconds) {
  // Rounding comes first, so 59.9996 s reads as 1m 0s and not 59s.
  int64_t ms = std::llround(static_cast<double>(seconds) * 1000.0);
  if (ms < 0) ms = 0;
  int64_t whole = ms / 1000;
  return {static_cast<int>((whole / 3600) % 24), static_cast<int>((whole / 60) % 60), static_cast<int>(whole % 60)};
}

std::string GiftTimeText(const GiftTime& t) {
  if (t.h > 0) return std::to_string(t.h) + "h " + std::to_string(t.m) + "m " + std::to_string(t.s) + "s";
  if (t.m == 0) return std::to_string(t.s) + "s";
  return std::to_string(t.m) + "m " + std::to_string(t.s) + "s";
}

GiftCountdown::Stored GiftCountdown::Save(int64_t nowUnixMicros) const {
  return {std::to_string(UtcTicksFromUnixMicros(nowUnixMicros)), std::max(timeLeft, 0.0f)};
}

bool GiftCountdown::Restore(std::string_view storedTime, float storedRemaining, int64_t nowUnixMicros) {
  int64_t ticks = 0;
  auto [end, ec] = std::from_chars(storedTime.data(), storedTime.data() + storedTime.size(), ticks);
  if (ec != std::errc() || end != storedTime.data() + storedTime.size()) return false;
  auto then = UnixMicrosFromTicks(ticks);
  if (!then || !std::isfinite(storedRemaining)) return false;
  double elapsed = static_cast<double>(nowUnixMicros - *then) / 1e6;
  // The cap on the stored value handles an inflated one; the cap on the next line handles a
  // negative elapsed time, which would add to the wait.
  double left = std::min(static_cast<double>(storedRemaining), static_cast<double>(maxTime)) - elapsed;
  timeLeft = static_cast<float>(std::min(left, static_cast<double>(maxTime)));
  return true;
}

}  // namespace pool
