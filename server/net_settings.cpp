/*
 * Builds the server settings from a settings file and the environment, and composes the server's
 * base addresses from them. `LoadNetSettings` merges both sources into one map by key name, copies
 * what it finds over the defaults of `NetSettings` and checks the result. The first failed check
 * is logged and ends the loading, so a caller gets either settings that passed the checks or
 * nothing.
 */
#include "server/net_settings.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "core/log.h"
#include "core/settings_file.h"
#include "engine/net/http.h"

namespace pool {
namespace {

// Ties a key of the settings file to the environment variable that overrides it. A new setting
// needs a row here to be settable from the environment, and its own lookup in `LoadNetSettings` to
// have an effect.
struct Key {
  const char* name;
  const char* env;
};
const Key kKeys[] = {
    {"server_scheme", "POOL_SERVER_SCHEME"}, {"server_host", "POOL_SERVER_HOST"},
    {"server_port", "POOL_SERVER_PORT"},     {"master_key", "POOL_MASTER_KEY"},
    {"ca_file", "POOL_CA_FILE"},
    {"web_root", "POOL_WEB_ROOT"},           {"time_url", "POOL_TIME_URL"},
    {"game_app_id", "POOL_GAME_APP_ID"},     {"sibling_promotion_file", "POOL_SIBLING_PROMOTION_FILE"},
    {"room_host", "POOL_ROOM_HOST"},         {"room_port", "POOL_ROOM_PORT"},
};

// Takes names and IPv4 addresses, plus "[::1]" as the one bracketed form. Without ":", "/" or "@"
// a host cannot bring its own port, path or user part into the address: "example.com:80" is
// refused, as the port has its own key.
bool ValidHost(const std::string& host) {
  if (host.empty()) return false;
  if (host == "[::1]") return true;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// An https address, or an http one on loopback, with a host.
bool ValidAddress(const std::string& url) {
  std::string rest;
  if (url.rfind("https://", 0) == 0) {
    rest = url.substr(8);
  } else if (url.rfind("http://", 0) == 0 && net::IsLoopbackUrl(url)) {
    rest = url.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest[0] == '/') return false;
  // The bytes are read as unsigned so that those from 0x80 up fail the upper bound instead of
  // turning negative. Blanks and control characters fail the lower one.
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

// Without a slash the name cannot lead into another directory, and refusing a leading dot rules
// out ".." and hidden files.
bool ValidFileName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// An empty override means that the server root is used instead.
std::string NetSettings::promotionRoot() const { return webRoot.empty() ? root() : webRoot; }
std::string NetSettings::timeAddress() const { return timeUrl.empty() ? root() : timeUrl; }

std::string NetSettings::root() const {
  std::string out = scheme + "://" + host;
  if (port != 0) out += ":" + std::to_string(port);
  return out + "/";
}

std::string NetSettings::urlbase() const { return root() + "Corvello/index.php/myapp/"; }
std::string NetSettings::t_urlbase() const { return root() + "Corvello/index.php/tournamentapp/"; }

// An empty `configPath` means environment only, while a path that cannot be read is an error and
// not a reason to go on without it. With an empty `getenv` the process environment is used.
std::optional<NetSettings> LoadNetSettings(const std::string& configPath, Log& log,
                                           const std::function<const char*(const char*)>& getenv) {
  std::map<std::string, std::string> values;
  if (!configPath.empty()) {
    std::optional<SettingsText> file = ReadSettingsFile(configPath);
    if (!file) {
      log.Error("settings: cannot read " + configPath);
      return std::nullopt;
    }
    if (!file->ok()) {
      log.Error("settings: line " + std::to_string(file->badLine) + " of " + configPath + " is not key = value");
      return std::nullopt;
    }
    values = std::move(file->values);
  }
  // Runs after the file is read, so the environment wins. A variable that is set but empty also
  // replaces the file's value; for a port that ends in an error, as empty text is no number.
  for (const auto& k : kKeys) {
    const char* v = getenv ? getenv(k.env) : std::getenv(k.env);
    if (v) values[k.name] = v;
  }

  NetSettings s;
  if (auto it = values.find("master_key"); it != values.end()) {
    s.masterKey = it->second;
    // Done before the checks below, so that their log lines already come after the key is
    // protected.
    log.Protect(s.masterKey);
  }
  if (auto it = values.find("server_scheme"); it != values.end()) s.scheme = it->second;
  if (auto it = values.find("server_host"); it != values.end()) s.host = it->second;
  if (auto it = values.find("ca_file"); it != values.end()) s.caFile = it->second;
  if (auto it = values.find("web_root"); it != values.end()) {
    s.webRoot = it->second;
    // File names can then be appended directly. An empty value stays empty, because that selects
    // the server root.
    if (!s.webRoot.empty() && s.webRoot.back() != '/') s.webRoot += "/";
  }
  if (auto it = values.find("time_url"); it != values.end()) s.timeUrl = it->second;
  if (auto it = values.find("game_app_id"); it != values.end()) s.gameAppId = it->second;
  if (auto it = values.find("sibling_promotion_file"); it != values.end()) s.siblingPromotionFile = it->second;
  if (auto it = values.find("server_port"); it != values.end()) {
    const std::string& p = it->second;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), s.port);
    // The whole text must be a number: "80x" stops before the end and "70000" is out of range, so
    // both are refused.
    if (ec != std::errc() || end != p.data() + p.size() || s.port < 0 || s.port > 65535) {
      log.Error("settings: server_port must be 0 to 65535");
      return std::nullopt;
    }
  }

  if (auto it = values.find("room_host"); it != values.end()) s.roomHost = it->second;
  if (auto it = values.find("room_port"); it != values.end()) {
    const std::string& p = it->second;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), s.roomPort);
    // Unlike the server port, 0 is refused here, since the next check takes 0 to mean that no room
    // port was given.
    if (ec != std::errc() || end != p.data() + p.size() || s.roomPort < 1 || s.roomPort > 65535) {
      log.Error("settings: room_port must be 1 to 65535");
      return std::nullopt;
    }
  }
  // The room server is optional: without a host there is nothing to check, but a host needs a port
  // with it.
  if (!s.roomHost.empty() && (!ValidHost(s.roomHost) || s.roomPort == 0)) {
    log.Error("settings: room_host must be a host name or address, with a room_port");
    return std::nullopt;
  }

  if (s.scheme != "https" && s.scheme != "http") {
    log.Error("settings: server_scheme must be https or http");
    return std::nullopt;
  }
  if (!ValidHost(s.host)) {
    log.Error("settings: server_host must be a host name or address");
    return std::nullopt;
  }
  // Tests the composed root, the address that requests are really built on. The host has passed
  // its own check by now, so it cannot distort that address.
  if (s.scheme == "http" && !net::IsLoopbackUrl(s.root())) {
    log.Error("settings: plain http is allowed only for a loopback server_host");
    return std::nullopt;
  }
  // Empty values pass, as the getters replace them with the root. `web_root` is checked with its
  // added slash.
  for (const auto& [name, value] : {std::pair<const char*, const std::string*>{"web_root", &s.webRoot},
                                    std::pair<const char*, const std::string*>{"time_url", &s.timeUrl}}) {
    if (!value->empty() && !ValidAddress(*value)) {
      log.Error(std::string("settings: ") + name + " must be an https address, or http on loopback");
      return std::nullopt;
    }
  }
  if (!ValidFileName(s.siblingPromotionFile)) {
    log.Error("settings: sibling_promotion_file must be a plain file name");
    return std::nullopt;
  }
  // Also catches a key that was never set. The messages state the rule and leave the value out.
  if (s.masterKey.size() < 8) {
    log.Error("settings: master_key must be set (8 or more ASCII characters)");
    return std::nullopt;
  }
  for (unsigned char c : s.masterKey) {
    if (c < 0x21 || c > 0x7e) {
      log.Error("settings: master_key must be printable ASCII without blanks");
      return std::nullopt;
    }
  }
  return s;
}

}  // namespace pool
