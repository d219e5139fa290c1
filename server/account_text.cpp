/*
 * Compares, splits and parses short pieces of text without consulting the locale. The case-blind
 * functions all go through Lower, which changes only A to Z, and PieceAt is built on Split. Text
 * results are copies, so they outlive the views passed in.
 */
#include "server/account_text.h"

#include <charconv>
#include <cstdint>

namespace pool::account_text {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool ContainsLower(std::string_view text, std::string_view lowerNeedle) {
  return ToLower(text).find(lowerNeedle) != std::string::npos;
}

// An empty separator gives the whole text as one piece. Otherwise "a,,b" split at "," gives "a",
// "" and "b", or just "a" and "b" with dropEmpty.
std::vector<std::string> Split(std::string_view text, std::string_view separator, bool dropEmpty) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = separator.empty() ? std::string_view::npos : text.find(separator, start);
    std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (!(dropEmpty && piece.empty())) out.emplace_back(piece);
    if (at == std::string_view::npos) break;
    start = at + separator.size();
  }
  return out;
}

std::optional<std::string> PieceAt(std::string_view text, std::string_view separator, size_t index) {
  std::vector<std::string> pieces = Split(text, separator, true);
  if (index >= pieces.size()) return std::nullopt;
  return pieces[index];
}

bool ParseInt32(std::string_view text, int& out) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::string_view body = text.substr(b, e - b);
  // from_chars accepts a minus but no plus, so one plus is dropped first: " +12 " gives 12.
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  if (body.empty() || body.front() == '+') return false;
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // "12x" leaves ptr short of the end and 2147483648 sets ec; both return false with out
  // unchanged.
  if (ec != std::errc() || ptr != body.data() + body.size()) return false;
  out = value;
  return true;
}

}  // namespace pool::account_text
