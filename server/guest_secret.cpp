/*
 * Keeps a guest name and its secret in a one-line file and picks the secret out of a cookie
 * header. Reading and writing apply the same two form checks, so a malformed pair is neither
 * stored nor returned. Both also register the secret with the log before they go on to use it or
 * hand it back.
 */
#include "server/guest_secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/log.h"

namespace pool {

namespace {

// The longest well-formed line is 16 + 1 + 64 + 1 = 82 bytes, so this leaves room for stray blanks
// while bounding the read.
constexpr size_t kMaxFileBytes = 256;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "Guest" and 1 to 11 digits, which gives the length limits 6 and 16.
bool IsGuestName(std::string_view name) {
  if (name.size() < 6 || name.size() > 16 || name.substr(0, 5) != "Guest") return false;
  for (char c : name.substr(5)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool IsGuestSecret(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::optional<std::string> SetCookieValue(std::string_view header, std::string_view name) {
  // Only the text before the first ';' is the cookie; what follows are attributes. Without a ';'
  // the whole header is taken.
  std::string_view pair = Trim(header.substr(0, header.find(';')));
  size_t eq = pair.find('=');
  if (eq == std::string_view::npos || Trim(pair.substr(0, eq)) != name) return std::nullopt;
  return std::string(Trim(pair.substr(eq + 1)));
}

std::optional<GuestSecret> ReadGuestSecret(const std::string& path, Log& log) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) log.Warning("Guest secret: cannot read " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  // Checked on the open descriptor, so the answer is about the very file that is read below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kMaxFileBytes)) {
    close(fd);
    log.Warning("Guest secret: " + path + " is not a small plain file; not used");
    return std::nullopt;
  }
  // 077 covers the group and other bits: 0644 & 077 is 044, so such a file is narrowed. If that
  // fails, a warning is logged and the file is still read.
  if ((st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
    log.Warning("Guest secret: " + path + " is readable by others and cannot be narrowed");
  }
  char buffer[kMaxFileBytes + 1];
  ssize_t n = read(fd, buffer, kMaxFileBytes);
  close(fd);
  if (n <= 0) {
    log.Warning("Guest secret: " + path + " is empty; not used");
    return std::nullopt;
  }
  std::string_view text = Trim(std::string_view(buffer, static_cast<size_t>(n)));
  size_t blank = text.find(' ');
  GuestSecret out;
  // Without a blank both fields stay empty and the form checks below turn the file down.
  if (blank != std::string_view::npos) {
    out.username = std::string(text.substr(0, blank));
    out.secret = std::string(Trim(text.substr(blank + 1)));
  }
  if (!IsGuestName(out.username) || !IsGuestSecret(out.secret)) {
    log.Warning("Guest secret: " + path + " does not hold a guest name and its secret; not used");
    return std::nullopt;
  }
  log.Protect(out.secret);
  return out;
}

bool WriteGuestSecret(const std::string& path, const GuestSecret& secret, Log& log) {
  if (!IsGuestName(secret.username) || !IsGuestSecret(secret.secret)) {
    log.Error("Guest secret: refusing to keep a malformed secret");
    return false;
  }
  log.Protect(secret.secret);
  const std::string temp = path + ".part";
  // A leftover from an interrupted write would make the O_EXCL open fail.
  unlink(temp.c_str());
  // Made with mode 0600 in one step: the secret is never readable by others.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    log.Error("Guest secret: cannot make " + temp + ": " + std::strerror(errno));
    return false;
  }
  const std::string line = secret.username + " " + secret.secret + "\n";
  // A short write counts as failure, and the data is flushed to disk before the rename puts it in
  // place of the old file.
  bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even after a failed
  // write.
  ok = close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    log.Error("Guest secret: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace pool
