/*
 * Rounds a float to a 32-bit integer with halves going to the even neighbour.
 */
#include "app/extension_methods.h"

#include <cmath>
#include <limits>

namespace pool {

int32_t ExtensionMethods::ToInt(float value) {
  if (std::isnan(value)) return 0;
  // Ties to even without depending on the process's rounding mode.
  double nearest = std::round(static_cast<double>(value));
  // std::round takes halves away from zero, so an odd result steps back by one: 2.5 becomes 3,
  // then 2, while 3.5 stays 4.
  if (std::fabs(static_cast<double>(value) - std::trunc(static_cast<double>(value))) == 0.5 &&
      std::fmod(nearest, 2.0) != 0.0) {
    nearest -= std::copysign(1.0, static_cast<double>(value));
  }
  // Clamped first, because casting an out-of-range double is undefined.
  if (nearest >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (nearest <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(nearest);
}

}  // namespace pool
