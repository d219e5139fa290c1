#pragma once
// Two number operations the screens use for placing and rounding.

#include <cstdint>

namespace pool {

struct ExtensionMethods {
  /// Maps `value` linearly from [from1, to1] onto [from2, to2]; not clamped.
  static float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
  }

  /// The nearest integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
  /// Values beyond the 32-bit range saturate; NaN gives 0.
  static int32_t ToInt(float value);
};

}  // namespace pool
