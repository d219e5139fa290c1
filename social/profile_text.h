#pragma once
// What the profile screens show of a player's numbers: the level star, the
// win rate, the tournament count, the crown and the country of a reply.

#include <cstdint>
#include <optional>
#include <string>

namespace pool {

/// The profile window's star for a level (index into its 12 star sprites):
/// 1-5 -> 0, 6-12 -> 1, ... 131 and above -> 11; nothing for level 0 or below.
std::optional<int> ProfileStarForLevel(int32_t level);

/// The win rate: "0%" with no plays, else wins x 100 / plays truncated, and "%".
std::string WinRateText(int32_t wins, int32_t plays);

/// wins, a blank, the localised "of", a blank, plays ("3 of 10").
std::string WinsText(int32_t wins, const std::string& localisedOf, int32_t plays);

/// Tournament wins + " of " + tournaments played (the English " of ").
std::string TournamentText(int32_t wins, int32_t played);

/// The crown sprite name for a rank above 11 ("Crons_" + (rank - 12)); nothing otherwise.
std::optional<std::string> CrownSprite(int32_t rank);

/// A reply's country index: -1 means the last entry, "Unknown" (237); an index
/// outside the list of `countries` names also reads as "Unknown".
int32_t ReplyCountryIndex(int32_t country, size_t countries);

/// The flag sprite's name for a country name.
inline std::string FlagSprite(const std::string& country) { return "Flag of " + country; }

}  // namespace pool
