#include "app/abbrevation_utility.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pool {

std::string DefaultFloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // Integral values print in full rather than in exponent form.
  const auto format = (std::fabs(value) >= 1.0f && std::floor(value) == value) ? std::chars_format::fixed
                                                                                : std::chars_format::general;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  return std::string(buffer, result.ptr);
}

namespace {

// The floor as a 32-bit integer; values beyond its range saturate instead of
// overflowing (an infinite or huge amount still gives a readable label).
int32_t FloorToInt32(float value) {
  const double floored = std::floor(static_cast<double>(value));
  if (std::isnan(floored)) return 0;
  if (floored >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (floored <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(floored);
}

}  // namespace

std::string AbbrevationUtility::AbbreviateNumber(float number) {
  for (auto it = abbrevations.rbegin(); it != abbrevations.rend(); ++it) {
    const float threshold = static_cast<float>(it->first);
    if (std::fabs(number) >= threshold) {
      return std::to_string(FloorToInt32(number / threshold)) + std::string(it->second);
    }
  }
  return DefaultFloatText(number);
}

}  // namespace pool
