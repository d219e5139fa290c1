#pragma once
// The one reader of the settings files that the game and its servers share:
// "key = value" lines, blanks around key and value trimmed; empty lines and
// lines starting with "#" are skipped; a key given twice keeps its last value.
// A line without "=" or with an empty key is refused, so a typo never turns
// into a setting nobody reads. What the keys mean is each reader's business.

#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace pool {

struct SettingsText {
  std::map<std::string, std::string> values;
  /// The first line (from 1) that is not "key = value"; 0 when every line is.
  int badLine = 0;
  bool ok() const { return badLine == 0; }
};

/// Reads settings text. On a bad line the pairs before it are kept and badLine names it.
SettingsText ParseSettingsText(std::string_view text);

/// Reads a settings file; nothing when it cannot be read.
std::optional<SettingsText> ReadSettingsFile(const std::filesystem::path& path);

/// A whole decimal number in [lo, hi]: nothing around it, no sign it cannot hold.
template <class T>
bool ParseBoundedNumber(std::string_view text, std::type_identity_t<T> lo, std::type_identity_t<T> hi, T* out) {
  T v{};
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

/// An environment variable that stands for a settings key.
struct EnvSetting {
  const char* env;
  const char* key;
};

/// A server's settings as they apply: the file's pairs (when `path` is not
/// empty), then those of the environment over them. `apply` takes one set of
/// pairs and sets `error` when it refuses one. False, with `error` set, when
/// the file cannot be read, has a bad line, or `apply` refused.
bool ApplySettingsFileAndEnvironment(const std::string& path, std::span<const EnvSetting> environment,
                                     const std::function<bool(const std::map<std::string, std::string>&)>& apply,
                                     std::string* error);

}  // namespace pool
