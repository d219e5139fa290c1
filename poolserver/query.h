#pragma once
// Reading an API query exactly as the game builds it: parameters joined by "&",
// then "&chksum=" and 64 hexadecimal digits on a signed call, and "userId" last.
// The signed text is kept raw (still percent-encoded), because the checksum
// covers the bytes as they travelled.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pool::poolserver {

/// Thrown by the readers below for a malformed query or parameter; the server
/// answers it with HTTP 400 and changes nothing.
struct BadRequest {
  std::string reason;
};

/// Decodes %XX escapes; "+" stays "+" (the game escapes every reserved byte).
/// Nothing when an escape is broken or the result holds a control character or
/// is not well-formed UTF-8: every text the server keeps is UTF-8.
std::optional<std::string> PercentDecode(std::string_view text);

/// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
/// no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

struct ApiQuery {
  /// Decoded parameters by name, "chksum" and "userId" excluded.
  std::map<std::string, std::string> params;
  /// The parameter text before "&chksum=", exactly as sent; the signed bytes.
  std::string signed_text;
  /// The checksum, when the call carries one.
  std::optional<std::string> chksum;
  /// The caller's user id (the last parameter).
  int32_t user_id = 0;
};

/// Parses the query part of a request target (the text after "?") for a signed
/// or an unsigned endpoint. Empty items are allowed (the heartbeat sends two); a
/// repeated name, an item without "=", a missing or misplaced "userId", or on a
/// signed endpoint a "chksum" that is malformed or not right before "userId",
/// throws BadRequest.
ApiQuery ParseApiQuery(std::string_view query, bool is_signed);

/// Typed access to one endpoint's parameters. Every name the call carries must
/// be one the endpoint knows, else BadRequest.
class Args {
 public:
  Args(const ApiQuery& query, std::initializer_list<std::string_view> known);

  /// A decimal 32-bit integer (optional sign), within [lo, hi].
  int32_t Int(std::string_view name, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const;
  /// A decimal 64-bit integer.
  int64_t Int64(std::string_view name) const;
  /// The decoded text, at most `max_length` bytes.
  std::string Text(std::string_view name, size_t max_length = 256) const;
  /// Whether the call carries the parameter.
  bool Has(std::string_view name) const;

 private:
  const std::string& Raw(std::string_view name) const;
  const ApiQuery& query_;
};

/// Parses a whole decimal integer (optional "-"), nothing else.
std::optional<int64_t> ParseDecimal(std::string_view text);

}  // namespace pool::poolserver
