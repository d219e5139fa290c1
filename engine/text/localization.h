#pragma once
// Interface texts by term, per language. The English text is the term itself,
// so a term with no entry for the current language shows as its key text.
// Translation tables are data of the build, loaded from JSON of the form
//   { "<language name>": { "<term>": "<text>", ... }, ... }
// where a language name is the one stored under "I2 Language", such as
// "English (United States)" or "Arabic".

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pool {
class Engine;
class Log;
class Preferences;
}  // namespace pool

namespace pool::text {

/// The preference that holds the current language's name.
inline constexpr std::string_view kLanguagePreference = "I2 Language";
/// The language of a device that has stored none.
inline constexpr std::string_view kDefaultLanguage = "English (United States)";

/// The device's interface texts (engine.Context<Localization>()).
class Localization {
 public:
  /// Adds or replaces the text of a term in one language.
  void AddTerm(std::string_view language, std::string_view term, std::string text);

  /// Adds the terms of a table file. A file that is not such a table adds
  /// nothing and returns false with the reason in `error`; entries that are
  /// not texts are skipped and named in `error`, the rest are kept.
  bool LoadTable(std::string_view json, std::string* error = nullptr);
  /// LoadTable over a file; a file that cannot be read or is not a table is
  /// logged and adds nothing, and what was loaded before stays.
  bool LoadTableFile(const std::string& path, Log& log);

  /// The term's text in `language`, or the term itself when there is none.
  std::string Translate(std::string_view term, std::string_view language) const;
  /// True when `language` has its own text for the term.
  bool HasTranslation(std::string_view term, std::string_view language) const;

  /// The languages that have at least one term, in name order.
  std::vector<std::string> Languages() const;

 private:
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> terms_;
};

/// The current language: the stored name, or the default when none is stored.
std::string CurrentLanguage(const Preferences& prefs);
/// Makes `language` current; it is stored at once.
void SetCurrentLanguage(Preferences& prefs, std::string_view language);
/// The term's text in the device's current language (the term itself when it has none).
std::string Localize(Engine& engine, std::string_view term);

}  // namespace pool::text
