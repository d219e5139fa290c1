/*
 * Turns settings text into key and value pairs and hands them to a caller's callback.
 * ReadSettingsFile loads a file whole and passes it to ParseSettingsText, which walks it as views
 * and copies just the pairs it keeps. ApplySettingsFileAndEnvironment calls back first with the
 * file's pairs, then with the environment's, so the later values win when the callback overwrites.
 */
#include "core/settings_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pool {
namespace {

std::string_view Trim(std::string_view s) {
  // Including "\r" lets files with CRLF line ends read the same.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

SettingsText ParseSettingsText(std::string_view text) {
  SettingsText out;
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    std::string_view t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    std::string_view key = eq == std::string_view::npos ? std::string_view{} : Trim(t.substr(0, eq));
    // Catches both a missing "=" and an empty key: "= 2" has its "=" at 0, leaving nothing before
    // it.
    if (key.empty()) {
      out.badLine = number;
      return out;
    }
    out.values[std::string(key)] = std::string(Trim(t.substr(eq + 1)));
  }
  return out;
}

std::optional<SettingsText> ReadSettingsFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ParseSettingsText(buffer.str());
}

bool ApplySettingsFileAndEnvironment(const std::string& path, std::span<const EnvSetting> environment,
                                     const std::function<bool(const std::map<std::string, std::string>&)>& apply,
                                     std::string* error) {
  if (!path.empty()) {
    std::optional<SettingsText> file = ReadSettingsFile(path);
    if (!file) {
      *error = "cannot read config file " + path;
      return false;
    }
    if (!file->ok()) {
      *error = "config line " + std::to_string(file->badLine) + " is not key = value";
      return false;
    }
    // A refusal ends here, before the environment is looked at; the message is left to apply.
    if (!apply(file->values)) return false;
  }
  std::map<std::string, std::string> env;
  for (const EnvSetting& e : environment) {
    // An unset variable is left out, so the file's value stands; one set to nothing is passed on
    // as an empty value.
    if (const char* v = std::getenv(e.env)) env[e.key] = v;
  }
  return apply(env);
}

}  // namespace pool
