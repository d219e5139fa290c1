/*
 * Checks the linear mapping inside and outside its source range, and rounding at halves, range
 * limits and NaN.
 */
#include "app/extension_methods.h"

#include <gtest/gtest.h>

#include <limits>

namespace pool {
namespace {

TEST(Remap, IsLinearAndNotClamped) {
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(7, 7, 14, -225, -330), -225.0f);
  // 21 lies two source widths above 7, so the result is 2 * -105 - 225 = -435, beyond the target's
  // end.
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(21, 7, 14, -225, -330), -435.0f);
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(10.5f, 7, 14, -225, -330), -277.5f);
  EXPECT_FLOAT_EQ(ExtensionMethods::Remap(0, 7, 14, -225, -330), -120.0f);
}

struct RoundCase { float value; int32_t nearest; };

TEST(ToInt, RoundsHalvesToTheEvenNeighbour) {
  // Halves appear with both signs, since the step back to even must go towards zero from either
  // side.
  const RoundCase kCases[] = {
      {2.5f, 2},   {3.5f, 4},   {0.5f, 0},   {1.5f, 2},   {-2.5f, -2}, {-3.5f, -4},
      {2.4f, 2},   {2.6f, 3},   {-0.6f, -1}, {0.0f, 0},   {7.0f, 7},   {-1.5f, -2},
      {1e10f, std::numeric_limits<int32_t>::max()}, {-1e10f, std::numeric_limits<int32_t>::min()},
  };
  for (const RoundCase& c : kCases) EXPECT_EQ(ExtensionMethods::ToInt(c.value), c.nearest) << c.value;
  EXPECT_EQ(ExtensionMethods::ToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace pool
