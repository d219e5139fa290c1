/*
 * Keeps typed values in a map under a mutex and stores them as length-prefixed text. A store given
 * a path fills the map during construction: Load reads the file, Decode parses it, and a file that
 * fails to parse is moved aside in favour of the .bak copy. Setters and deletes raise dirty_,
 * which tells Save whether to encode the map and hand the bytes to WriteAtomically. Encode and
 * Decode must change together, or saved files stop loading.
 */
#include "engine/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/log.h"

namespace pool {

// File layout, one record a line, keys and strings length-prefixed so they may
// hold any byte:
//   poolprefs 1
//   i 9:GameSound 1
//   f 8:SensCoef 2.70000005
//   s 8:username 5:alice
//   end 3
// The closing count tells a whole file from one cut short.
namespace {
constexpr const char* kHeader = "poolprefs 1\n";

// Writes length, colon, bytes: "alice" becomes 5:alice. The length counts bytes, so a colon, space
// or newline inside needs no escaping.
void PutSized(std::string& out, const std::string& s) {
  out += std::to_string(s.size());
  out += ':';
  out += s;
}

// Reads the text of the file from `pos`; each helper returns false on a malformed field.
struct Reader {
  const std::string& text;
  size_t pos = 0;

  // On a mismatch pos stays put, so Decode can probe for the closing line and then read the same
  // bytes as a record.
  bool Literal(const char* s) {
    size_t n = std::strlen(s);
    if (text.compare(pos, n, s) != 0) return false;
    pos += n;
    return true;
  }
  // Parses the text up to `stop` and steps past it. The whole span must be a number, so 12x fails,
  // but a minus sign passes and callers check the sign.
  bool Number(long long& out, char stop) {
    size_t end = text.find(stop, pos);
    if (end == std::string::npos || end == pos) return false;
    auto [p, ec] = std::from_chars(text.data() + pos, text.data() + end, out);
    if (ec != std::errc() || p != text.data() + end) return false;
    pos = end + 1;
    return true;
  }
  bool Sized(std::string& out) {
    long long n = 0;
    // Comparing with the bytes left, instead of adding n to pos first, keeps a huge length from
    // overflowing: 99:bob with only a few bytes left is refused here.
    if (!Number(n, ':') || n < 0 || static_cast<size_t>(n) > text.size() - pos) return false;
    out.assign(text, pos, static_cast<size_t>(n));
    pos += static_cast<size_t>(n);
    return true;
  }
  bool Rest(std::string& out) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;
    out.assign(text, pos, end - pos);
    pos = end + 1;
    return true;
  }
};
}  // namespace

std::string Preferences::Encode(const std::map<std::string, Value>& values) {
  std::string out = kHeader;
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += "i ";
      PutSized(out, key);
      out += ' ' + std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      char buf[32];
      // Shortest text that reads back as the same float, whatever the locale.
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *f);
      out += "f ";
      PutSized(out, key);
      out += ' ';
      out.append(buf, ec == std::errc() ? p : buf);
    } else {
      out += "s ";
      PutSized(out, key);
      out += ' ';
      PutSized(out, std::get<std::string>(value));
    }
    out += '\n';
  }
  out += "end " + std::to_string(values.size()) + "\n";
  return out;
}

// Fills a local map and moves it into `out` only at the end, so a failed parse leaves `out` as it
// was. Records are counted by line, not by distinct key: two records for one key with end 2 are
// accepted, and the later value wins.
bool Preferences::Decode(const std::string& text, std::map<std::string, Value>& out, std::string& why) {
  Reader r{text};
  if (!r.Literal(kHeader)) {
    why = "no header";
    return false;
  }
  std::map<std::string, Value> values;
  long long records = 0;
  while (true) {
    if (r.pos >= text.size()) {
      why = "cut short after " + std::to_string(records) + " records";
      return false;
    }
    if (r.Literal("end ")) {
      long long count = -1;
      if (!r.Number(count, '\n') || count != records || r.pos != text.size()) {
        why = "bad closing line";
        return false;
      }
      break;
    }
    char type = text[r.pos];
    std::string key;
    r.pos += 1;
    if (!r.Literal(" ") || !r.Sized(key) || !r.Literal(" ")) {
      why = "bad key in record " + std::to_string(records + 1);
      return false;
    }
    std::string field;
    bool ok = false;
    if (type == 'i') {
      std::int32_t v = 0;
      if (r.Rest(field)) {
        // A value outside 32 bits, such as 2147483648, is a range error, and 12x stops at the x;
        // both leave ok false.
        auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        ok = ec == std::errc() && p == field.data() + field.size() && !field.empty();
      }
      if (ok) values[key] = v;
    } else if (type == 'f') {
      float v = 0;
      if (r.Rest(field)) {
        auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        ok = ec == std::errc() && p == field.data() + field.size() && !field.empty();
      }
      if (ok) values[key] = v;
    } else if (type == 's') {
      // The length decides where the string ends, so it may contain newlines; the newline after it
      // must still be there.
      ok = r.Sized(field) && r.Literal("\n");
      if (ok) values[key] = field;
    }
    if (!ok) {
      why = "bad value in record " + std::to_string(records + 1);
      return false;
    }
    ++records;
  }
  out = std::move(values);
  return true;
}

Preferences::Preferences(Log& log) : log_(log) {}

Preferences::Preferences(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
  Load();
}

namespace {
bool ReadWhole(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buf;
  buf << in.rdbuf();
  out = buf.str();
  return true;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
  std::filesystem::path out = p;
  out += suffix;
  return out;
}
}  // namespace

void Preferences::Load() {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // A temporary left behind is a save that never finished; the file itself still holds the last one.
  std::filesystem::path tmp = WithSuffix(file_, ".tmp");
  if (std::filesystem::exists(tmp, ec)) {
    log_.Warning("preferences: removing an unfinished save " + tmp.string());
    std::filesystem::remove(tmp, ec);
  }
  std::string text, why;
  if (!ReadWhole(file_, text)) return;  // first run
  if (Decode(text, values_, why)) return;

  // Keep the unreadable file for a look later, under a name no later save reuses.
  std::filesystem::path aside = WithSuffix(file_, ".corrupt");
  // Takes the first free name: .corrupt, then .corrupt1, .corrupt2 and so on.
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = WithSuffix(file_, ".corrupt" + std::to_string(n));
  // ec must keep this result until the log line below, which reports a failed rename from it.
  std::filesystem::rename(file_, aside, ec);
  values_.clear();
  // Every save keeps the one before it; fall back on that.
  std::string previous, whyPrevious;
  std::filesystem::path backup = WithSuffix(file_, ".bak");
  bool restored = ReadWhole(backup, previous) && Decode(previous, values_, whyPrevious);
  if (!restored) values_.clear();
  // The restored values exist only in memory and the backup, so the store counts as changed and
  // the next Save writes the main file again.
  dirty_ = restored;
  log_.Error("preferences: " + file_.string() + " is unreadable (" + why + "); kept as " + aside.string() +
             (ec ? " (rename failed: " + ec.message() + ")" : std::string()) +
             (restored ? "; restored the save before it" : "; starting with empty preferences"));
}

// The three getters look up the same way: a key stored under another type gives the fallback, with
// no conversion, so an int 1 read as a float gives the fallback and not 1.0.
std::int32_t Preferences::GetInt(const std::string& key, std::int32_t fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

void Preferences::SetInt(const std::string& key, std::int32_t value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
  dirty_ = true;
}

bool Preferences::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (values_.erase(key)) dirty_ = true;
}

void Preferences::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

bool Preferences::dirty() const {
  std::lock_guard lock(mutex_);
  return dirty_;
}

// On a write failure dirty_ stays set, so a later Save tries again.
bool Preferences::Save() {
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    if (!dirty_) return true;
    // An in-memory store has nowhere to write; clearing the flag makes it report no unsaved
    // changes.
    if (file_.empty()) {
      dirty_ = false;
      return true;
    }
    bytes = Encode(values_);
  }
  if (!WriteAtomically(bytes)) return false;
  std::lock_guard lock(mutex_);
  dirty_ = false;
  return true;
}

// Writes a temporary file, syncs it, links the current file as the backup and renames the
// temporary over it. Until the rename, the main name refers to the old complete file. The
// temporary sits in the same folder because rename cannot cross file systems.
bool Preferences::WriteAtomically(const std::string& bytes) {
  std::filesystem::path tmp = WithSuffix(file_, ".tmp");
  auto fail = [&](const char* step) {
    // Logged before the unlink, which may overwrite errno.
    log_.Error(std::string("preferences: save failed at ") + step + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("open");
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so `done` carries on from where it stopped; an
    // interrupted call is repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("write");
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename does, or a power cut could leave the main name
  // on an incomplete file.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  if (::close(fd) != 0) return fail("close");
  // The save before this one stays as the backup (a second name for the same file), so a
  // file spoiled later can still fall back on it; the rename then swaps the new one in.
  std::filesystem::path backup = WithSuffix(file_, ".bak");
  ::unlink(backup.c_str());
  // link refuses an existing target, hence the unlink above. ENOENT means there is no current file
  // yet, as on a first save or after Load moved a bad one aside, and needs no warning.
  if (::link(file_.c_str(), backup.c_str()) != 0 && errno != ENOENT)
    log_.Warning(std::string("preferences: no backup of the last save: ") + std::strerror(errno));
  if (::rename(tmp.c_str(), file_.c_str()) != 0) return fail("rename");
  // Sync the folder too, so the rename itself survives a power cut.
  std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace pool
