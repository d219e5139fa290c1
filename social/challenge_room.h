#pragma once
// A friend challenge carried in a room name: "Challenge" followed by fourteen
// fields joined by "_" (who is challenged, the challenger's level, picture and
// nickname, the game mode, the city, the tier, fee and prize, the rules text,
// the three call flags and the guide lines). The challenger writes it; the
// friend's lobby reads every listed room and offers the one addressed to it.
//
// The free texts (nickname, city, rules) are written with "%" as "%25" and
// "_" as "%5F", so a "_" in them cannot shift the fields; a name is read
// strictly and a room whose name does not read is ignored whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool {

/// The room name's prefix.
inline constexpr std::string_view kChallengePrefix = "Challenge";

/// The game mode names of a challenge (GameManager.GameMode's enumeration names).
inline constexpr std::string_view kChallengeModes[] = {"EIGHTBALLPOOL", "NINEBALLPOOL", "ONEBALLPOOL"};

struct Challenge {
  std::string friendUser_Id;  ///< the challenged friend's user id, decimal
  int32_t level = 0;          ///< the challenger's level
  std::string avatar;         ///< the challenger's avatar name
  std::string nickname;       ///< the challenger's nickname
  int gameMode = 0;           ///< index into kChallengeModes
  std::string cityName;       ///< the stake card's city
  int32_t betIndex = 1;       ///< stake tier, from 1
  int64_t mBetAmount = 0;     ///< entry fee
  int64_t mPrizeAmount = 0;   ///< prize
  std::string mRules;         ///< the card's rules text
  bool mCall8Ball = false, mCallAllShots = false, mCall9Ball = false;
  bool showGuideLine = false;

  bool operator==(const Challenge&) const = default;
};

/// The highest stake tier a challenge may name.
inline constexpr int32_t kChallengeMaxTier = 18;

/// The room name of a challenge.
std::string ChallengeRoomName(const Challenge& c);

/// Reads a room name. Nothing (with the reason in `why`) unless it starts with
/// "Challenge" and every field reads: decimal ids, level and tier 1..18,
/// 64-bit fee and prize not negative, a safe avatar name, one of the three
/// modes, "True"/"False" flags and well-formed escapes.
std::optional<Challenge> ReadChallengeRoom(std::string_view roomName, std::string* why = nullptr);

/// The first field of a room name, when it is a challenge: whom it addresses.
std::optional<std::string> ChallengedUserId(std::string_view roomName);

}  // namespace pool
