#pragma once
// The one reader of the settings files that the game and its servers share:
// "key = value" lines, blanks around key and value trimmed; empty lines and
// lines starting with "#" are skipped; a key given twice keeps its last value.
// A line without "=" or with an empty key is refused, so a typo never turns
// into a setting nobody reads. What the keys mean is each reader's business.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace pool
