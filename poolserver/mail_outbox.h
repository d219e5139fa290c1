#pragma once
// The mail this server would send, written as files into a folder instead: no
// mail service stands behind a local server, and a folder a person can open
// is honest about what would have left. One file a mail, RFC 5322 text.

#include <cstdint>
#include <optional>
#include <string>

namespace pool::poolserver {

struct OutboxMail {
  std::string to;       ///< one address; refused when it could break the header
  std::string subject;
  std::string body;     ///< plain UTF-8 text
};

/// Writes `mail` into `folder` (made when missing) as "<seconds>-<random>.eml",
/// dated `now` (seconds since 1970). The file name never comes from the mail.
/// Returns the file's path, or nothing (and `error` says why) when the address
/// holds a line break or control character, or the file could not be written.
std::optional<std::string> WriteToOutbox(const std::string& folder, const OutboxMail& mail, int64_t now,
                                         std::string* error);

/// The "Date:" header form of `now`: "Tue, 01 Sep 2026 10:00:00 +0000".
std::string MailDate(int64_t now);

}  // namespace pool::poolserver
