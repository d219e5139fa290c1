// The texts the profile and friends screens show and read: the friend code
// both ways, the level star, the win rate, the tournament count, the crown
// and a reply's country.

#include <gtest/gtest.h>

#include "social/friend_code.h"
#include "social/profile_text.h"

namespace pool {
namespace {

// Digits are grouped in threes from the left, so 1000 reads 100-0 and not 1-000. A code of exactly
// three digits gets no trailing dash.
TEST(FriendCode, ShownWithADashBeforeEveryThirdDigit) {
  const struct {
    uint32_t code;
    const char* shown;
  } cases[] = {
      {5, "5"},           {1000, "100-0"},         {123, "123"},
      {1234567, "123-456-7"}, {123456789, "123-456-789"}, {4294967295u, "429-496-729-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FriendCodeText(c.code), c.shown) << c.code;
}

// The typed form A-B-C is not the reverse of the shown form: 1056771 is typed as 1-2-3, from
// 1048576 + 8192 + 3. A and B stop at 255, but C may be any 32-bit value, so 0-0-4096 gives the
// same code as 0-1-0 would.
TEST(FriendCode, TypedAsThreePartsItMeansTheirBitsOredTogether) {
  const struct {
    const char* typed;
    std::optional<uint32_t> code;
  } cases[] = {
      {"1-2-3", 1056771u},                // (1 << 20) | (2 << 12) | 3
      {"0-0-0", 0u},
      {"255-255-4095", 0x0FFFFFFFu},
      {"0-0-4096", 4096u},                // C's bits go in whole, over B's
      {"123-456-789", std::nullopt},      // B above 255
      {"256-0-0", std::nullopt},          // A above 255
      {"1-2", std::nullopt},              // two parts
      {"1-2-3-4", std::nullopt},
      {"a-2-3", std::nullopt},
      {"1-2-", std::nullopt},
      {" 1-2-3", std::nullopt},
      {"1-2-99999999999", std::nullopt},  // C past 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFriendCode(c.typed), c.code) << c.typed;
}

// Text that parses as A-B-C goes out as its decimal number and other text goes out unchanged. The
// own nickname and own code, here 777, give nullopt in either spelling.
TEST(FriendCode, TheSearchSendsACodeAsItsNumberAndNothingForItself) {
  const struct {
    const char* what;
    const char* typed;
    std::optional<std::string> sent;
  } cases[] = {
      {"a code", "1-2-3", "1056771"},
      {"a shown code that is no A-B-C", "123-456-789", "123-456-789"},
      {"two parts", "12-34", "12-34"},
      {"a nickname", "Mara", "Mara"},
      {"nothing", "", std::nullopt},
      {"the own nickname", "Me", std::nullopt},
      {"the own code typed plainly", "777", std::nullopt},
      {"the own code as A-B-C", "0-0-777", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FriendSearchText(c.typed, "Me", 777), c.sent) << c.what;
}

TEST(ProfileText, StarRateTournamentsCrownAndCountry) {
  const struct {
    int32_t level;
    std::optional<int> star;
  } stars[] = {{0, std::nullopt}, {-3, std::nullopt}, {1, 0}, {5, 0}, {6, 1}, {12, 1}, {13, 2},
               {88, 9}, {89, 10}, {130, 10}, {131, 11}, {500, 11}};
  // The pairs sit on the edges of the level bands: 5 is the last level of star 0 and 6 the first
  // of star 1. Levels below 1 have no star.
  for (const auto& s : stars) EXPECT_EQ(ProfileStarForLevel(s.level), s.star) << s.level;

  EXPECT_EQ(WinRateText(0, 0), "0%");
  EXPECT_EQ(WinRateText(1, 3), "33%");
  // The rate is cut, not rounded: 200 / 3 is 66.67 and shows as 66%.
  EXPECT_EQ(WinRateText(2, 3), "66%");
  EXPECT_EQ(WinRateText(2000000000, 2000000000), "100%") << "no overflow in wins x 100";
  EXPECT_EQ(WinsText(3, "of", 10), "3 of 10");
  EXPECT_EQ(TournamentText(2, 7), "2 of 7");

  // Crowns begin at rank 12, and the sprite number is the rank minus 12.
  EXPECT_EQ(CrownSprite(11), std::nullopt);
  EXPECT_EQ(CrownSprite(12), "Crons_0");
  EXPECT_EQ(CrownSprite(14), "Crons_2");

  // With 238 countries the last index, 237, is Unknown, and every index outside the list lands
  // there.
  EXPECT_EQ(ReplyCountryIndex(-1, 238), 237) << "-1 is Unknown";
  EXPECT_EQ(ReplyCountryIndex(5, 238), 5);
  EXPECT_EQ(ReplyCountryIndex(238, 238), 237) << "past the list reads as Unknown";
  EXPECT_EQ(ReplyCountryIndex(-7, 238), 237);
  EXPECT_EQ(FlagSprite("Unknown"), "Flag of Unknown");
}

}  // namespace
}  // namespace pool
