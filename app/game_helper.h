#pragma once
// Small operations many screens share: clock text, short amounts, a share of
// the coin balance.

#include <cstdint>
#include <string>

namespace pool {

struct GameHelper {
  /// "mm:ss" of `time` seconds, rounded to whole milliseconds; hours are
  /// dropped (65.7 -> "01:05", 3605 -> "00:05").
  static std::string GetTimeFormat(float time);

  /// Exact multiples of a billion, million or thousand as "3B", "3M", "25K";
  /// anything else in full ("1500"). 0 gives "0B".
  static std::string ConvertValueToShortForm(int64_t value);

  /// |coins x percentage / 100|, computed in single precision from `coin`,
  /// the coin balance.
  static double CalculatePercentage(int32_t coin, float percentage);
};

}  // namespace pool
