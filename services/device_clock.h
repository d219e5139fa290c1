#pragma once
// The device's wall clock and its time zone, as the reminders and the daily
// video limit read them. Local times are kept as microseconds since
// 1970-01-01 00:00 on the local wall clock (UTC plus the zone's offset), so
// that their calendar dates and times of day come out of the same sums as a
// UTC moment's. Reached as engine.Context<DeviceClock>(); tests drive it from
// the engine clock.

#include <cstdint>
#include <functional>
#include <string>

namespace pool {

/// A moment on the local wall clock: microseconds since 1970-01-01 00:00 local.
struct LocalTime {
  int64_t micros = 0;
  friend bool operator==(LocalTime, LocalTime) = default;
  friend auto operator<=>(LocalTime, LocalTime) = default;
};

/// A calendar date and time of day.
struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

/// The calendar date and time of day of a local moment (the fraction of the second dropped).
CivilTime ToCivil(LocalTime t);
/// The local moment of a calendar date and time of day.
LocalTime FromCivil(const CivilTime& c);
/// The same moment with its fraction of a second dropped.
LocalTime WholeSeconds(LocalTime t);
/// The local calendar day number (days since 1970-01-01) of a moment.
int64_t LocalDay(LocalTime t);
/// "2026-12-28 10:00:01".
std::string ToText(LocalTime t);

constexpr int64_t kMicrosPerSecond = 1000000;

struct DeviceClock {
  /// Now, in microseconds since 1970-01-01 00:00 UTC. Default: the system clock.
  std::function<int64_t()> nowUtcMicros;
  /// The zone's offset from UTC at a UTC moment, in seconds. Default: the system's zone.
  std::function<int32_t(int64_t utcMicros)> utcOffsetSeconds;

  int64_t UtcNow() const;
  int32_t OffsetAt(int64_t utcMicros) const;
  LocalTime ToLocal(int64_t utcMicros) const { return {utcMicros + int64_t{OffsetAt(utcMicros)} * kMicrosPerSecond}; }
  LocalTime LocalNow() const { return ToLocal(UtcNow()); }
  /// The UTC moment of a local time (with the offset that holds near it).
  int64_t ToUtc(LocalTime t) const;
};

}  // namespace pool
