/*
 * Stateless conversions from a profile's numbers to the texts and indices a screen shows; a value
 * without a picture gives nullopt.
 */
#include "social/profile_text.h"

#include <array>

namespace pool {

std::optional<int> ProfileStarForLevel(int32_t level) {
  if (level <= 0) return std::nullopt;
  // The highest level of each star, in star order.
  static constexpr std::array<int32_t, 11> kLastLevel = {5, 12, 18, 25, 33, 42, 52, 63, 75, 88, 130};
  // The first bound not below the level wins, so the table must stay ascending: level 12 passes 5,
  // stops at 12 and gives 1.
  for (size_t i = 0; i < kLastLevel.size(); ++i)
    if (level <= kLastLevel[i]) return static_cast<int>(i);
  return 11;
}

std::string WinRateText(int32_t wins, int32_t plays) {
  if (plays == 0) return "0%";
  // Widened before multiplying, as wins * 100 overflows 32 bits above 21,474,836 wins.
  return std::to_string(static_cast<int64_t>(wins) * 100 / plays) + "%";
}

std::string WinsText(int32_t wins, const std::string& localisedOf, int32_t plays) {
  return std::to_string(wins) + " " + localisedOf + " " + std::to_string(plays);
}

std::string TournamentText(int32_t wins, int32_t played) {
  return std::to_string(wins) + " of " + std::to_string(played);
}

std::optional<std::string> CrownSprite(int32_t rank) {
  if (rank <= 11) return std::nullopt;
  return "Crons_" + std::to_string(rank - 12);
}

int32_t ReplyCountryIndex(int32_t country, size_t countries) {
  // With 238 names, -1 and 238 both give 237; an empty list gives 0, which is no valid index.
  const int32_t unknown = countries == 0 ? 0 : static_cast<int32_t>(countries) - 1;
  if (country < 0 || static_cast<size_t>(country) >= countries) return unknown;
  return country;
}

}  // namespace pool
