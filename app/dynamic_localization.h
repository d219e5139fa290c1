#pragma once
// The one message built at run time from a number: the first match's hint of
// how many balls are left to pot, in the game's languages.

#include <cstdint>
#include <string>
#include <string_view>

namespace pool {

class Engine;

struct DynamicLocalization {
  /// The hint in the device's stored language.
  static std::string ballToPot(Engine& engine, int32_t ballCount);
  /// The hint for `ballCount` balls in the language named `languageName` (the
  /// text stored under "I2 Language"); empty for a language it does not know.
  static std::string ballToPot(int32_t ballCount, std::string_view languageName);
};

}  // namespace pool
