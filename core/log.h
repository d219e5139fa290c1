#pragma once
// Debug log with levels. Secrets handed to Protect() never reach a sink in the
// clear: every line is scrubbed before it is written.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  /// A log that writes to stderr at Info and above.
  Log();

  void SetLevel(LogLevel level);
  void SetSink(Sink sink);

  /// Registers a secret (a key, a password, a token); any later line that holds
  /// it shows "***" in its place. Empty and one-character secrets are ignored.
  void Protect(std::string secret);

  void Write(LogLevel level, std::string_view text);
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

  /// The text as it would be written: every protected secret masked.
  std::string Scrub(std::string_view text) const;

 private:
  mutable std::mutex mutex_;
  LogLevel level_ = LogLevel::Info;
  Sink sink_;
  std::vector<std::string> secrets_;
};

}  // namespace pool
