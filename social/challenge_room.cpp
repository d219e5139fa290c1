/*
 * Packs a challenge into a single room name and reads it back. Writing escapes the free texts
 * first and joins afterwards; reading runs in reverse, splitting first and unescaping field by
 * field, so an escaped separator never counts as one. The field order in the writer and the piece
 * indices in the reader must change together. Reading stops at the first field that fails and
 * hands back a reason instead of a half-filled challenge.
 */
#include "social/challenge_room.h"

#include <charconv>
#include <vector>

#include "server/avatar_name.h"

namespace pool {
namespace {

// Works in one pass over the input, so the "%" it emits is not escaped again: a literal "%5F"
// becomes "%255F" and decodes to "%5F", not to "_".
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%') out += "%25";
    else if (c == '_') out += "%5F";
    else out += c;
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // At the end of the text substr yields fewer than two characters, or none, so a cut-off escape
    // such as "%2" matches neither code and is refused.
    std::string_view code = text.substr(i + 1, 2);
    if (code == "25") out += '%';
    else if (code == "5F") out += '_';
    else return std::nullopt;
    i += 2;
  }
  return out;
}

const char* Flag(bool on) { return on ? "True" : "False"; }

std::optional<bool> ReadFlag(std::string_view text) {
  if (text == "True") return true;
  if (text == "False") return false;
  return std::nullopt;
}

template <class T>
std::optional<T> ReadNumber(std::string_view text) {
  // Digits only, with a "-" allowed in front: no blanks, no "+", no hex.
  if (text.empty()) return std::nullopt;
  T value{};
  // from_chars also reports overflow of T, and comparing end with the end of the text rejects
  // trailing characters: "1.7" stops at the dot.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Refuses the "-" that ReadNumber would accept. Ten digits can still exceed int32_t, as 4294967295
// does, so the caller runs both checks.
bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Empty fields are kept, and empty text gives one empty piece. The pieces are views into the text
// and must not outlive it.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    size_t to = text.find('_', from);
    if (to == std::string_view::npos) {
      parts.push_back(text.substr(from));
      return parts;
    }
    parts.push_back(text.substr(from, to - from));
    from = to + 1;
  }
}

std::nullopt_t Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::string ChallengeRoomName(const Challenge& c) {
  std::string name(kChallengePrefix);
  const std::string fields[] = {
      c.friendUser_Id,
      std::to_string(c.level),
      c.avatar,
      Escape(c.nickname),
      std::string(kChallengeModes[c.gameMode >= 0 && c.gameMode < 3 ? c.gameMode : 0]),
      Escape(c.cityName),
      std::to_string(c.betIndex),
      std::to_string(c.mBetAmount),
      std::to_string(c.mPrizeAmount),
      Escape(c.mRules),
      Flag(c.mCall8Ball),
      Flag(c.mCallAllShots),
      Flag(c.mCall9Ball),
      Flag(c.showGuideLine),
  };
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) name += '_';
    name += fields[i];
  }
  return name;
}

// Does not validate the id: a bare prefix gives an empty string, and ReadChallengeRoom is the
// strict check.
std::optional<std::string> ChallengedUserId(std::string_view roomName) {
  if (roomName.substr(0, kChallengePrefix.size()) != kChallengePrefix) return std::nullopt;
  std::string_view rest = roomName.substr(kChallengePrefix.size());
  return std::string(rest.substr(0, rest.find('_')));
}

std::optional<Challenge> ReadChallengeRoom(std::string_view roomName, std::string* why) {
  // Only the prefix is taken off: a "Challenge" inside a nickname stays.
  if (roomName.substr(0, kChallengePrefix.size()) != kChallengePrefix) return Fail(why, "not a challenge room");
  std::vector<std::string_view> pieces = Split(roomName.substr(kChallengePrefix.size()));
  // An uploaded picture's name ("avatar_" and the id) holds the one "_" that
  // is not a separator.
  std::string avatar;
  // Must run before the count: "avatar_5521" makes 15 pieces, and joining two leaves 14 with the
  // nickname at index 3 again.
  if (pieces.size() > 3 && pieces[2].find("avatar") != std::string_view::npos) {
    avatar = std::string(pieces[2]) + "_" + std::string(pieces[3]);
    pieces.erase(pieces.begin() + 3);
  } else if (pieces.size() > 2) {
    avatar = std::string(pieces[2]);
  }
  if (pieces.size() != 14) return Fail(why, std::to_string(pieces.size()) + " fields, not 14");

  Challenge c;
  if (!AllDigits(pieces[0]) || !ReadNumber<int32_t>(pieces[0])) return Fail(why, "the friend's id is not a user id");
  c.friendUser_Id = std::string(pieces[0]);
  auto level = ReadNumber<int32_t>(pieces[1]);
  if (!level || *level < 0) return Fail(why, "the level is not a number");
  c.level = *level;
  if (!IsSafeAvatarName(avatar)) return Fail(why, "the avatar name is not one the game knows");
  c.avatar = avatar;
  auto nickname = Unescape(pieces[3]);
  if (!nickname) return Fail(why, "the nickname holds a broken escape");
  c.nickname = *nickname;
  // Stays -1 when no name matches, which the check after the loop relies on.
  c.gameMode = -1;
  for (int m = 0; m < 3; ++m)
    if (pieces[4] == kChallengeModes[m]) c.gameMode = m;
  if (c.gameMode < 0) return Fail(why, "the game mode is not one of the three");
  auto city = Unescape(pieces[5]);
  if (!city) return Fail(why, "the city holds a broken escape");
  c.cityName = *city;
  auto tier = ReadNumber<int32_t>(pieces[6]);
  if (!tier || *tier < 1 || *tier > kChallengeMaxTier) return Fail(why, "the stake tier is out of range");
  c.betIndex = *tier;
  auto fee = ReadNumber<int64_t>(pieces[7]);
  auto prize = ReadNumber<int64_t>(pieces[8]);
  if (!fee || !prize || *fee < 0 || *prize < 0) return Fail(why, "the fee or prize is not a number");
  c.mBetAmount = *fee;
  c.mPrizeAmount = *prize;
  auto rules = Unescape(pieces[9]);
  if (!rules) return Fail(why, "the rules text holds a broken escape");
  c.mRules = *rules;
  auto f8 = ReadFlag(pieces[10]), fAll = ReadFlag(pieces[11]), f9 = ReadFlag(pieces[12]), guide = ReadFlag(pieces[13]);
  if (!f8 || !fAll || !f9 || !guide) return Fail(why, "a flag is neither True nor False");
  c.mCall8Ball = *f8;
  c.mCallAllShots = *fAll;
  c.mCall9Ball = *f9;
  c.showGuideLine = *guide;
  return c;
}

}  // namespace pool
