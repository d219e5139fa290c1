/*
 * Takes an API query apart from its right end: the caller's id comes off first, then on a signed
 * endpoint the checksum, and what remains is split, decoded and stored by name. Splitting works on
 * the raw text, before decoding, so an escaped "&" or "=" stays part of a value. ParseApiQuery
 * throws BadRequest for input it refuses, whereas the decoding and number helpers return nothing
 * and leave the error to their caller. Args then reads the parsed parameters by name and checks
 * ranges and lengths at that point.
 */
#include "poolserver/query.h"

#include <charconv>
#include <vector>

namespace pool::poolserver {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLowerHex(std::string_view s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The pieces are views into `text`, and empty ones are kept: "a&&b" gives "a", "" and "b". Even an
// empty text yields one empty piece, so the result is never empty.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: for "%4", i + 2 is 2 and equals the size, so the
      // escape is cut.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    out.push_back(c);
  }
  // Checked on the whole result, since one character may be spread over several escapes, as in
  // "%C3%BC".
  if (!IsUtf8(out)) return std::nullopt;
  return out;
}

bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte fixes the length and the range of the second byte, which
    // is where overlong forms, surrogates and code points past U+10FFFF show.
    size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // Keeps the reads below inside the text; a sequence cut at the end, such as E2 82, stops here.
    if (i + length > text.size()) return false;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return false;
    for (size_t k = 2; k < length; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

std::optional<int64_t> ParseDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end pointer is checked too: "1a"
  // parses as 1 and leaves "a". A value past 64 bits sets `ec`.
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

ApiQuery ParseApiQuery(std::string_view query, bool is_signed) {
  ApiQuery out;
  for (unsigned char c : query) {
    if (c < 0x21 || c > 0x7e) throw BadRequest{"query holds a byte that is not printable ASCII"};
  }
  std::vector<std::string_view> items = Split(query, '&');
  if (items.empty() || items.back().substr(0, 7) != "userId=") throw BadRequest{"userId must come last"};
  auto user = ParseDecimal(items.back().substr(7));
  if (!user || *user < INT32_MIN || *user > INT32_MAX) throw BadRequest{"userId is not a 32-bit number"};
  out.user_id = static_cast<int32_t>(*user);
  items.pop_back();

  // On a signed call "chksum" stands right before "userId"; elsewhere it is an
  // ordinary parameter (the avatar request has one of that name).
  if (is_signed && !items.empty() && items.back().substr(0, 7) == "chksum=") {
    std::string_view sum = items.back().substr(7);
    if (sum.size() != 64 || !IsLowerHex(sum)) throw BadRequest{"chksum is not 64 lowercase hexadecimal digits"};
    out.chksum = std::string(sum);
    items.pop_back();
    if (items.empty()) throw BadRequest{"a checksum without parameters"};
    // The userId item holds no "&chksum=", so the last one found is the checksum's.
    out.signed_text = std::string(query.substr(0, query.rfind("&chksum=")));
  }

  for (std::string_view item : items) {
    if (item.empty()) continue;
    size_t eq = item.find('=');
    if (eq == std::string_view::npos || eq == 0) throw BadRequest{"an item is not name=value"};
    auto name = PercentDecode(item.substr(0, eq));
    auto value = PercentDecode(item.substr(eq + 1));
    if (!name || !value) throw BadRequest{"a broken percent escape"};
    // Names are compared once decoded, so "user%49d" is caught as "userId" too. On a signed call,
    // a checksum anywhere but right before the id also ends up here.
    if (*name == "userId" || (is_signed && *name == "chksum")) throw BadRequest{"userId or chksum out of place"};
    if (!out.params.emplace(*name, *value).second) throw BadRequest{"parameter " + *name + " is repeated"};
  }
  return out;
}

// Keeps a reference to `query`, which must outlive this object; `known` is read only during
// construction.
Args::Args(const ApiQuery& query, std::initializer_list<std::string_view> known) : query_(query) {
  for (const auto& [name, value] : query.params) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || k == name;
    if (!ok) throw BadRequest{"unknown parameter " + name};
  }
}

const std::string& Args::Raw(std::string_view name) const {
  auto it = query_.params.find(std::string(name));
  if (it == query_.params.end()) throw BadRequest{"missing parameter " + std::string(name)};
  return it->second;
}

bool Args::Has(std::string_view name) const { return query_.params.count(std::string(name)) > 0; }

// The bounds have to stay within 32 bits, because the value is narrowed after the check.
int32_t Args::Int(std::string_view name, int64_t lo, int64_t hi) const {
  auto v = ParseDecimal(Raw(name));
  if (!v || *v < lo || *v > hi) throw BadRequest{"parameter " + std::string(name) + " is out of range"};
  return static_cast<int32_t>(*v);
}

int64_t Args::Int64(std::string_view name) const {
  auto v = ParseDecimal(Raw(name));
  if (!v) throw BadRequest{"parameter " + std::string(name) + " is not a number"};
  return *v;
}

// The limit counts decoded bytes, not characters: "%C3%BC" uses up two.
std::string Args::Text(std::string_view name, size_t max_length) const {
  const std::string& v = Raw(name);
  if (v.size() > max_length) throw BadRequest{"parameter " + std::string(name) + " is too long"};
  return v;
}

}  // namespace pool::poolserver
