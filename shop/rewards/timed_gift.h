#pragma once
// The countdown of a timed gift: seconds left, counted in engine frames while
// the app runs and in wall-clock time while it is away. The state is stored as
// the save moment (100-nanosecond ticks since 0001-01-01 UTC, bit 62 marking
// UTC) and the seconds left then.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool {

/// The date value of a UTC moment given in microseconds since 1970-01-01.
int64_t UtcTicksFromUnixMicros(int64_t unixMicros);
/// Microseconds since 1970 of a stored date value; nothing when it is not a UTC date value.
std::optional<int64_t> UnixMicrosFromTicks(int64_t ticks);

/// h (0..23, whole days dropped), m and s of `seconds` rounded to whole milliseconds.
struct GiftTime {
  int h = 0, m = 0, s = 0;
};
GiftTime SplitGiftTime(float seconds);
/// "1h 2m 5s", "2m 5s" or "59s".
std::string GiftTimeText(const GiftTime& t);

class GiftCountdown {
 public:
  explicit GiftCountdown(float maxTime) : maxTime(maxTime) {}

  const float maxTime;
  /// Above 0 the gift waits; 0 or below it can be claimed.
  float timeLeft = 0;

  bool Claimable() const { return timeLeft <= 0; }
  /// Every frame.
  void Tick(float dt) {
    if (timeLeft > 0) timeLeft -= dt;
  }
  /// The stored pair for a save at `nowUnixMicros`: the time text and the seconds left (never below 0).
  struct Stored {
    std::string time;
    float remaining = 0;
  };
  Stored Save(int64_t nowUnixMicros) const;
  /// Takes a stored pair back at `nowUnixMicros`. A time text that is not a
  /// date value leaves `timeLeft` as it is (false). The result never exceeds
  /// the full wait, so a clock moved back cannot lengthen it.
  bool Restore(std::string_view storedTime, float storedRemaining, int64_t nowUnixMicros);
};

}  // namespace pool
