/*
 * Converts between UTC moments, local wall-clock moments and calendar fields, using int64 counts
 * from 1970. Moments are split with FloorDiv, so times before 1970 land on the right second and
 * day. The DeviceClock methods ask an injected function first and turn to the system only when it
 * is unset.
 */
#include "services/device_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace pool {

namespace {

// Rounds towards minus infinity: FloorDiv(-1, 1000000) is -1, where plain division gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

CivilTime ToCivil(LocalTime t) {
  using namespace std::chrono;
  const int64_t seconds = FloorDiv(t.micros, kMicrosPerSecond);
  const int64_t days = FloorDiv(seconds, 86400);
  // Stays within 0 to 86399 because days was rounded down: one microsecond before 1970 gives
  // second -1, day -1 and 86399 here, which reads 23:59:59.
  const int64_t inDay = seconds - days * 86400;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.hour = static_cast<int>(inDay / 3600);
  c.minute = static_cast<int>((inDay / 60) % 60);
  c.second = static_cast<int>(inDay % 60);
  return c;
}

LocalTime FromCivil(const CivilTime& c) {
  using namespace std::chrono;
  // A day past the month's end carries over, so April 31 becomes May 1, but the month must be 1 to
  // 12.
  const sys_days d{year{c.year} / month{static_cast<unsigned>(c.month)} / day{static_cast<unsigned>(c.day)}};
  const int64_t seconds = int64_t{d.time_since_epoch().count()} * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
  return {seconds * kMicrosPerSecond};
}

LocalTime WholeSeconds(LocalTime t) { return {FloorDiv(t.micros, kMicrosPerSecond) * kMicrosPerSecond}; }

int64_t LocalDay(LocalTime t) { return FloorDiv(t.micros, 86400 * kMicrosPerSecond); }

std::string ToText(LocalTime t) {
  const CivilTime c = ToCivil(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
  return buf;
}

int64_t DeviceClock::UtcNow() const {
  if (nowUtcMicros) return nowUtcMicros();
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t DeviceClock::OffsetAt(int64_t utcMicros) const {
  if (utcOffsetSeconds) return utcOffsetSeconds(utcMicros);
  const std::time_t t = static_cast<std::time_t>(FloorDiv(utcMicros, kMicrosPerSecond));
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

// Suppose the offset goes from 3600 to 7200 at UTC second 3600. Local second 7000 first gets 7200
// and the guess -200; the offset there is 3600, so the result is 3400, which ToLocal turns back
// into 7000.
int64_t DeviceClock::ToUtc(LocalTime t) const {
  // The offset at the local reading taken as UTC, then once more at the moment it gives.
  int64_t guess = t.micros - int64_t{OffsetAt(t.micros)} * kMicrosPerSecond;
  return t.micros - int64_t{OffsetAt(guess)} * kMicrosPerSecond;
}

}  // namespace pool
