/*
 * Turns a mail into a text file in a folder. WriteToOutbox first checks the values that go into
 * header lines, then makes the folder, writes headers and body to a ".part" file and renames it to
 * its final name. Each failure returns nothing, and a failure after the part file is begun also
 * tries to remove it.
 */
#include "poolserver/mail_outbox.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/net/digest.h"

namespace pool::poolserver {

namespace fs = std::filesystem;

namespace {

// A header value may carry no line break (it would start a header of its own)
// and no other control character.
bool SafeHeaderValue(const std::string& value) {
  // The bytes are taken as unsigned because a plain char may be signed: 0xC3 from UTF-8 text would
  // then be -61 and count as a control character.
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return !value.empty();
}

}  // namespace

std::string MailDate(int64_t now) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm tm{};
  // gmtime_r gives UTC, matching the fixed "+0000", and fills the caller's own tm, so threads
  // share no buffer.
  gmtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return text;
}

std::optional<std::string> WriteToOutbox(const std::string& folder, const OutboxMail& mail, int64_t now,
                                         std::string* error) {
  if (!SafeHeaderValue(mail.to) || mail.subject.find_first_of("\r\n") != std::string::npos) {
    if (error) *error = "the address or subject would break the mail header";
    return std::nullopt;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot make the outbox " + folder + ": " + ec.message();
    return std::nullopt;
  }
  // Six random bytes give 12 hex digits, which keep mails of the same second apart.
  const fs::path path = fs::path(folder) / (std::to_string(now) + "-" + net::HexLower(net::RandomBytes(6)) + ".eml");
  // Written beside its final name and renamed, so a reader never sees half a mail.
  const fs::path part = path.string() + ".part";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << "Date: " << MailDate(now) << "\r\n"
        << "From: Corvello Pool <no-reply@localhost>\r\n"
        << "To: <" << mail.to << ">\r\n"
        << "Subject: " << mail.subject << "\r\n"
        << "MIME-Version: 1.0\r\n"
        << "Content-Type: text/plain; charset=utf-8\r\n"
        << "\r\n";
    for (char c : mail.body) {
      if (c == '\n') out << "\r\n";
      else out << c;
    }
    // Buffered text may fail only when it reaches the disk, so the stream is flushed before its
    // state is tested.
    out.flush();
    if (!out) {
      if (error) *error = "cannot write " + part.string();
      fs::remove(part, ec);
      return std::nullopt;
    }
  }
  fs::rename(part, path, ec);
  if (ec) {
    // The message is built first because the remove below overwrites `ec`.
    if (error) *error = "cannot finish " + path.string() + ": " + ec.message();
    fs::remove(part, ec);
    return std::nullopt;
  }
  return path.string();
}

}  // namespace pool::poolserver
