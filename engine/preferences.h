#pragma once
// Local key-value preferences. A key holds one int, float or string; getting
// it as another type, or an absent key, gives the default (0, 0.0 or "").
// Changes are kept in memory until Save(). A file-backed store writes its file
// atomically (a new file, synced, renamed over the old one), so a crash during
// Save leaves the last saved state whole. Each save keeps the one before it as
// a ".bak" file; a file that cannot be read is logged and kept aside under a
// ".corrupt" name, and the store starts from that backup, or empty without one.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace pool {

class Log;

class Preferences {
 public:
  /// A store that lives in memory only (tests); Save() keeps nothing.
  explicit Preferences(Log& log);
  /// A store backed by `file`, read now; the folder is made when missing.
  Preferences(Log& log, std::filesystem::path file);

  std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, std::int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes the file when something changed since the last save; false on a write failure (logged).
  bool Save();
  /// Changes not saved yet.
  bool dirty() const;
  /// The backing file; empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

  using Value = std::variant<std::int32_t, float, std::string>;
  /// The text form of the file for these values (exposed for tests).
  static std::string Encode(const std::map<std::string, Value>& values);
  /// Parses the text form; false (with a reason) when it is malformed or cut short.
  static bool Decode(const std::string& text, std::map<std::string, Value>& out, std::string& why);

 private:
  void Load();
  bool WriteAtomically(const std::string& bytes);

  Log& log_;
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace pool
