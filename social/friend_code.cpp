/*
 * Turns a player number into dashed text, reads a typed three-part code, and decides what a friend
 * search sends. Printing groups decimal digits, while reading packs three numbers into bit fields.
 * Both helpers below serve the parser, and the search falls back to the typed text when parsing
 * gives nothing.
 */
#include "social/friend_code.h"

#include <charconv>
#include <vector>

namespace pool {
namespace {

// A whole decimal number in the range of T, nothing else (no blanks, no "+").
template <class T>
std::optional<T> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check refuses "12a"; ec
  // covers no digits and out of range.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    size_t to = text.find(at, from);
    // Empty parts are kept: "1--2" gives three, and WholeNumber then refuses the middle one.
    parts.push_back(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (to == std::string_view::npos) return parts;
    from = to + 1;
  }
}

}  // namespace

std::string FriendCodeText(uint32_t code) {
  const std::string digits = std::to_string(code);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && i % 3 == 0) text += '-';
    text += digits[i];
  }
  return text;
}

std::optional<uint32_t> ParseFriendCode(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '-');
  if (parts.size() != 3) return std::nullopt;
  auto a = WholeNumber<int32_t>(parts[0]);
  auto b = WholeNumber<int32_t>(parts[1]);
  auto c = WholeNumber<int32_t>(parts[2]);
  if (!a || !b || !c || *a < 0 || *a > 255 || *b < 0 || *b > 255) return std::nullopt;
  // 1-2-3 gives 1048576 + 8192 + 3 = 1056771.
  return (static_cast<uint32_t>(*a) << 20) | (static_cast<uint32_t>(*b) << 12) | static_cast<uint32_t>(*c);
}

std::optional<std::string> FriendSearchText(std::string_view typed, std::string_view ownNickname, uint32_t ownCode) {
  std::string text(typed);
  if (std::optional<uint32_t> code = ParseFriendCode(typed)) text = std::to_string(*code);
  // Compared after the conversion, so an A-B-C that packs to the own code is refused like its
  // decimal text.
  if (text.empty() || text == ownNickname || text == std::to_string(ownCode)) return std::nullopt;
  return text;
}

}  // namespace pool
