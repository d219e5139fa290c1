/*
 * Pins the amount labels to exact strings through a table of inputs, then checks the plain float
 * text by itself.
 */
#include "app/abbrevation_utility.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

struct AbbreviationCase { const char* what; float number; const char* text; };

// For -1500 the size 1500 reaches the 1000 threshold, -1500 / 1000 is -1.5 and its floor is -2,
// hence "-2K". For 1e30 the quotient by 1e12 is about 1e18, past the 32-bit range, so the count
// stops at 2147483647.
const AbbreviationCase kAbbreviations[] = {
    {"below a thousand stays whole", 999.0f, "999"},
    {"a fraction below a thousand keeps its decimals", 999.5f, "999.5"},
    {"exactly a thousand", 1000.0f, "1K"},
    {"1999 floors to one thousand", 1999.0f, "1K"},
    {"2.4 million floors to 2M", 2400000.0f, "2M"},
    {"five billion", 5e9f, "5B"},
    {"a trillion (not exact as a float) still reaches T", 1e12f, "1T"},
    {"above the largest suffix keeps counting in T", 1e15f, "1000T"},
    {"negative amounts floor toward minus infinity", -1500.0f, "-2K"},
    {"negative below a thousand", -999.0f, "-999"},
    {"zero", 0.0f, "0"},
    {"a small fraction", 0.25f, "0.25"},
    {"a huge amount saturates rather than overflowing", 1e30f, "2147483647T"},
};

TEST(AbbreviateNumber, FollowsTheThresholdTable) {
  for (const AbbreviationCase& c : kAbbreviations) {
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(c.number), c.text) << c.what;
  }
}

// Called directly, 1200 gets no suffix, since only AbbreviateNumber applies the thresholds.
TEST(DefaultFloatText, IntegralFloatsPrintWithoutDecimals) {
  EXPECT_EQ(DefaultFloatText(3.0f), "3");
  EXPECT_EQ(DefaultFloatText(1200.0f), "1200");
  EXPECT_EQ(DefaultFloatText(-7.0f), "-7");
  EXPECT_EQ(DefaultFloatText(0.1f), "0.1");
}

}  // namespace
}  // namespace pool
