/*
 * Masks and filters log text before passing it to one replaceable sink. Write scrubs first and
 * checks level and sink afterwards, so a dropped line is scrubbed too. One mutex guards level,
 * sink and secrets.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>

namespace pool {

namespace {
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

Log::Log() {
  sink_ = [](LogLevel level, const std::string& line) {
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
  };
}

void Log::SetLevel(LogLevel level) {
  std::lock_guard lock(mutex_);
  level_ = level;
}

void Log::SetSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void Log::Protect(std::string secret) {
  if (secret.size() < 2) return;
  std::lock_guard lock(mutex_);
  for (const auto& s : secrets_)
    if (s == secret) return;
  secrets_.push_back(std::move(secret));
}

std::string Log::Scrub(std::string_view text) const {
  std::lock_guard lock(mutex_);
  std::string out(text);
  // Longest first, so a secret that contains another is masked whole.
  std::vector<const std::string*> order;
  for (const auto& s : secrets_) order.push_back(&s);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->size() > b->size(); });
  for (const std::string* s : order) {
    // Goes on after the mask: the secret "**" would otherwise be found again inside its own "***"
    // without end.
    for (size_t pos = out.find(*s); pos != std::string::npos; pos = out.find(*s, pos + 3))
      out.replace(pos, s->size(), "***");
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view text) {
  // Must come before the lock: Scrub takes the same mutex, which is not recursive.
  std::string line = Scrub(text);
  std::lock_guard lock(mutex_);
  if (level < level_ || !sink_) return;
  // Called under the mutex, so lines from several threads do not mix; a sink must not call back
  // into this Log.
  sink_(level, line);
}

}  // namespace pool
