/*
 * Turns a config file and environment variables into one checked Settings value. LoadSettings
 * starts from the defaults in the struct and hands ApplySettings to the shared
 * file-and-environment loader as a callback, so both sources pass through the same key names and
 * range checks. The rules that need the final result, such as the TLS pair, run after that.
 * Failures come back as an empty optional or false, with the reason in *error.
 */
#include "poolserver/settings.h"


#include "core/settings_file.h"

namespace pool::poolserver {

namespace {

// The second name must match a key in ApplySettings; an entry without a branch there would be
// skipped silently.
const EnvSetting kEnvKeys[] = {
    {"POOLSERVER_HOST", "host"},
    {"POOLSERVER_PORT", "port"},
    {"POOLSERVER_DATA_DIR", "data_dir"},
    {"POOL_MASTER_KEY", "master_key"},
    {"POOLSERVER_TLS_CERT", "tls_cert"},
    {"POOLSERVER_TLS_KEY", "tls_key"},
    {"POOLSERVER_THREADS", "threads"},
    {"POOLSERVER_PBKDF2_ITERATIONS", "pbkdf2_iterations"},
};

}  // namespace

std::optional<std::map<std::string, std::string>> ParseConfigText(const std::string& text, std::string* error) {
  SettingsText parsed = ParseSettingsText(text);
  if (!parsed.ok()) {
    *error = "config line " + std::to_string(parsed.badLine) + " is not key = value";
    return std::nullopt;
  }
  // A member is not moved implicitly on return, so without std::move the whole map would be
  // copied.
  return std::move(parsed.values);
}

// Stops at the first bad number, leaving the pairs before it, in key order, already stored in *s.
bool ApplySettings(const std::map<std::string, std::string>& pairs, Settings* s, std::string* error) {
  for (const auto& [key, value] : pairs) {
    if (key == "host") {
      s->host = value;
    } else if (key == "port") {
      if (!ParseBoundedNumber(value, 0, 65535, &s->port)) return *error = "port must be 0 to 65535", false;
    } else if (key == "data_dir") {
      s->data_dir = value;
    } else if (key == "master_key") {
      s->master_key = value;
    } else if (key == "tls_cert") {
      s->tls_cert = value;
    } else if (key == "tls_key") {
      s->tls_key = value;
    } else if (key == "threads") {
      if (!ParseBoundedNumber(value, 1, 1024, &s->threads)) return *error = "threads must be 1 to 1024", false;
    } else if (key == "pbkdf2_iterations") {
      if (!ParseBoundedNumber(value, 1000, 10000000, &s->pbkdf2_iterations)) {
        return *error = "pbkdf2_iterations must be 1000 to 10000000", false;
      }
    } else {
      // Keys read by the game's side of a shared config are not the server's concern.
      continue;
    }
  }
  return true;
}

std::optional<Settings> LoadSettings(const std::string& config_path, std::string* error) {
  Settings settings;
  if (!ApplySettingsFileAndEnvironment(
          config_path, kEnvKeys, [&](const auto& pairs) { return ApplySettings(pairs, &settings, error); }, error))
    return std::nullopt;

  if (settings.master_key.size() < 8) {
    *error = "master_key must be set (8 or more ASCII characters)";
    return std::nullopt;
  }
  // The accepted range leaves out the space (0x20), DEL (0x7f) and every byte of a multi-byte
  // UTF-8 character.
  for (unsigned char c : settings.master_key) {
    if (c < 0x21 || c > 0x7e) {
      *error = "master_key must be printable ASCII without blanks";
      return std::nullopt;
    }
  }
  // The two sides differ only when exactly one path is set.
  if (settings.tls_cert.empty() != settings.tls_key.empty()) {
    *error = "tls_cert and tls_key go together";
    return std::nullopt;
  }
  if (settings.data_dir.empty()) {
    *error = "data_dir must not be empty";
    return std::nullopt;
  }
  return settings;
}

}  // namespace pool::poolserver
