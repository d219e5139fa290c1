#pragma once
// Small text helpers of the account code. Letter case is folded in ASCII only:
// field names, script replies and keys are ASCII, and a locale must not change
// how a reply is read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool::account_text {

std::string ToLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// True when `text`, lower-cased, contains `lowerNeedle` (given lower-case).
bool ContainsLower(std::string_view text, std::string_view lowerNeedle);
/// Splits at every `separator`; with `dropEmpty` empty pieces are left out.
std::vector<std::string> Split(std::string_view text, std::string_view separator, bool dropEmpty);
/// Piece `index` of the split with empty pieces left out; empty when there are
/// not that many (a text without the separator is one piece).
std::optional<std::string> PieceAt(std::string_view text, std::string_view separator, size_t index);
/// Parses a whole 32-bit signed number, with optional sign and white space around it.
bool ParseInt32(std::string_view text, int& out);

}  // namespace pool::account_text
