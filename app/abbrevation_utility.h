#pragma once
// The money text behind every coin and cash label ("2M", "-2K", "999").

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <array>

namespace pool {

struct AbbrevationUtility {
  /// Thresholds and their suffixes, sorted by threshold.
  static constexpr std::array<std::pair<int64_t, std::string_view>, 4> abbrevations = {{
      {1000, "K"}, {1000000, "M"}, {1000000000, "B"}, {1000000000000, "T"}}};

  /// The floor of the amount over the largest threshold it reaches, followed by
  /// that threshold's suffix; below 1000 (in absolute value) the plain number.
  static std::string AbbreviateNumber(float number);
};

/// A float's default decimal text: the shortest text that reads back as the
/// same float, without decimals for an integral value ("999.5", "3", "-0.25").
std::string DefaultFloatText(float value);

}  // namespace pool
