/*
 * Keeps a two-level map from language to term to text and looks up the device's current language
 * in it. Tables are parsed from JSON and merged through AddTerm, so a later table overrides single
 * terms and leaves the others in place. Localize reads the language from the preferences on each
 * call, so a switch shows at the next lookup.
 */
#include "engine/text/localization.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/engine.h"

namespace pool::text {

void Localization::AddTerm(std::string_view language, std::string_view term, std::string text) {
  // The maps compare with std::less<>, so a string_view is looked up without building a string;
  // the language's map is created with its first term.
  auto it = terms_.find(language);
  if (it == terms_.end()) it = terms_.emplace(std::string(language), std::map<std::string, std::string, std::less<>>{}).first;
  it->second.insert_or_assign(std::string(term), std::move(text));
}

bool Localization::LoadTable(std::string_view json, std::string* error) {
  // With exceptions off, bad JSON comes back as a discarded value, which is tested before any term
  // is added.
  const nlohmann::json table = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (table.is_discarded() || !table.is_object()) {
    if (error) *error = "not a JSON object of languages";
    return false;
  }
  std::string skipped;
  for (const auto& [language, entries] : table.items()) {
    if (!entries.is_object()) {
      skipped += (skipped.empty() ? "" : ", ") + language;
      continue;
    }
    for (const auto& [term, text] : entries.items()) {
      if (!text.is_string()) {
        // A number under "Play" in "Arabic" is listed as "Arabic/Play", while a language that is
        // not an object is listed by its name alone.
        skipped += (skipped.empty() ? "" : ", ") + language + "/" + term;
        continue;
      }
      AddTerm(language, term, text.get<std::string>());
    }
  }
  // Success still returns true when entries were skipped; an empty error means that none were.
  if (error) *error = skipped.empty() ? "" : "skipped entries that are not texts: " + skipped;
  return true;
}

bool Localization::LoadTableFile(const std::string& path, Log& log) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log.Warning("localisation: cannot read " + path);
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  const bool loaded = LoadTable(text.str(), &error);
  if (!loaded) {
    log.Warning("localisation: " + path + ": " + error + "; file ignored");
  } else if (!error.empty()) {
    // The table was accepted here, so this warning only names the skipped entries.
    log.Warning("localisation: " + path + ": " + error);
  }
  return loaded;
}

std::string Localization::Translate(std::string_view term, std::string_view language) const {
  const auto lang = terms_.find(language);
  if (lang != terms_.end()) {
    // There is no fallback to another language: a missing term gives back the term.
    const auto text = lang->second.find(term);
    if (text != lang->second.end()) return text->second;
  }
  return std::string(term);
}

bool Localization::HasTranslation(std::string_view term, std::string_view language) const {
  const auto lang = terms_.find(language);
  return lang != terms_.end() && lang->second.find(term) != lang->second.end();
}

std::vector<std::string> Localization::Languages() const {
  std::vector<std::string> names;
  for (const auto& [name, entries] : terms_)
    if (!entries.empty()) names.push_back(name);
  return names;
}

std::string CurrentLanguage(const Preferences& prefs) {
  const std::string key(kLanguagePreference);
  return prefs.HasKey(key) ? prefs.GetString(key) : std::string(kDefaultLanguage);
}

void SetCurrentLanguage(Preferences& prefs, std::string_view language) {
  prefs.SetString(std::string(kLanguagePreference), std::string(language));
  // Saved right away, so the choice does not depend on a later save.
  prefs.Save();
}

std::string Localize(Engine& engine, std::string_view term) {
  return engine.Context<Localization>().Translate(term, CurrentLanguage(engine.prefs()));
}

}  // namespace pool::text
