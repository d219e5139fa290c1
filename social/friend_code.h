#pragma once
// The friend code: the public player number (`Profile.user_extid`) as a
// profile shows it and as a search field reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool {

/// The code in decimal with "-" before every third digit from the left:
/// 123456789 -> "123-456-789", 1234 -> "123-4", 5 -> "5".
std::string FriendCodeText(uint32_t code);

/// A typed "A-B-C" as the code (A << 20) | (B << 12) | C: A and B whole numbers
/// 0..255, C a signed 32-bit number whose bits are OR-ed in whole. Nothing for
/// any other text (two parts, a part above 255, a part that is not a number).
std::optional<uint32_t> ParseFriendCode(std::string_view text);

/// What a search for `typed` sends as "searchTxt": a friend code's decimal
/// text, else the text as typed. Nothing (no request) for an empty text, the
/// own nickname or the own friend code.
std::optional<std::string> FriendSearchText(std::string_view typed, std::string_view ownNickname, uint32_t ownCode);

}  // namespace pool
