/*
 * Table-driven checks of the clock text and the short amounts, with a few direct ones for the
 * percentage. Nothing here needs an engine, since these functions depend on their arguments alone.
 */
#include "app/game_helper.h"

#include <gtest/gtest.h>

#include <limits>

namespace pool {
namespace {

// `what` is printed when a row fails and names the rule that row holds.
struct ClockCase { const char* what; float seconds; const char* text; };

// Rounding is to milliseconds, not seconds: 59.9996 becomes 60000 ms and shows a full minute,
// while 9.4 is 9400 ms and its fraction is cut off.
const ClockCase kClocks[] = {
    {"a minute and a fraction drops the fraction", 65.7f, "01:05"},
    {"just under a minute rounds to the whole minute", 59.9996f, "01:00"},
    {"hours are dropped", 3605.0f, "00:05"},
    {"zero", 0.0f, "00:00"},
    {"a turn clock's last seconds", 9.4f, "00:09"},
    {"the end of a ten-minute span", 599.9f, "09:59"},
    {"a whole turn", 30.0f, "00:30"},
    {"a clock that is not a number shows zero", std::numeric_limits<float>::quiet_NaN(), "00:00"},
};

TEST(GetTimeFormat, ShowsMinutesAndSeconds) {
  for (const ClockCase& c : kClocks) EXPECT_EQ(GameHelper::GetTimeFormat(c.seconds), c.text) << c.what;
}

struct ShortCase { const char* what; int64_t value; const char* text; };

// The 1200000 row leaves a remainder for a billion and a million, then divides by a thousand to
// 1200. For -3000 the remainder is zero too, so the sign passes into the text.
const ShortCase kShortForms[] = {
    {"zero is a multiple of a billion", 0, "0B"},
    {"one billion", 1000000000, "1B"},
    {"one more than a thousand is written out", 1001, "1001"},
    {"a thousand and a half is written out", 1500, "1500"},
    {"whole thousands", 25000, "25K"},
    {"1.2 million is not a multiple of a million", 1200000, "1200K"},
    {"whole millions", 3000000, "3M"},
    {"negative thousands", -3000, "-3K"},
    {"a small price", 750, "750"},
};

TEST(ConvertValueToShortForm, AbbreviatesExactMultiplesOnly) {
  for (const ShortCase& c : kShortForms) EXPECT_EQ(GameHelper::ConvertValueToShortForm(c.value), c.text) << c.what;
}

TEST(CalculatePercentage, IsTheAbsoluteShareOfTheBalance) {
  EXPECT_DOUBLE_EQ(GameHelper::CalculatePercentage(2000, 50.0f), 1000.0);
  // -2000 x 10 / 100 is -200, and the sign is dropped.
  EXPECT_DOUBLE_EQ(GameHelper::CalculatePercentage(-2000, 10.0f), 200.0);
  EXPECT_DOUBLE_EQ(GameHelper::CalculatePercentage(0, 80.0f), 0.0);
}

}  // namespace
}  // namespace pool
