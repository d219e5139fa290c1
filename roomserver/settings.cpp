/*
 * Builds a checked Settings value from text. LoadSettings starts from the defaults and gives the
 * shared reader in core/ a callback that hands key and value pairs to ApplySettings. That function
 * checks each value it knows before storing it and stops at the first bad one. The reader and the
 * callback report through the same error string, so a caller gets either complete settings or a
 * message.
 */
#include "roomserver/settings.h"


#include "core/settings_file.h"

namespace pool::roomserver {
namespace {

// Ties each variable to the file key it overrides. A new entry also needs a branch in
// ApplySettings, because a key without one is skipped silently.
const EnvSetting kEnvKeys[] = {
    {"ROOMSERVER_HOST", "roomserver_host"},
    {"ROOMSERVER_PORT", "roomserver_port"},
    {"ROOMSERVER_GAME_VERSION", "roomserver_game_version"},
    {"ROOMSERVER_MAX_CONNECTIONS", "roomserver_max_connections"},
    {"ROOMSERVER_MAX_ROOMS", "roomserver_max_rooms"},
    {"ROOMSERVER_MAX_PLAYERS", "roomserver_max_players"},
    {"ROOMSERVER_IDLE_TIMEOUT", "roomserver_idle_timeout"},
    {"ROOMSERVER_MAX_QUEUE_BYTES", "roomserver_max_queue_bytes"},
};

}  // namespace

// The map is walked in key order, so of several bad values the alphabetically first is reported.
// Pairs stored before it stay in *s: after a failure the target may be partly changed.
bool ApplySettings(const std::map<std::string, std::string>& pairs, Settings* s, std::string* error) {
  for (const auto& [key, value] : pairs) {
    long long n = 0;
    if (key == "roomserver_host") {
      if (value.empty()) return *error = "roomserver_host must not be empty", false;
      s->host = value;
    } else if (key == "roomserver_port") {
      if (!ParseBoundedNumber(value, 0, 65535, &n)) return *error = "roomserver_port must be 0 to 65535", false;
      s->port = static_cast<int>(n);
    } else if (key == "roomserver_game_version") {
      // CheckName hands back a complaint or nothing, so a filled result is the failure case here.
      if (auto why = room::CheckName(value, room::kMaxVersionBytes, false, "roomserver_game_version")) {
        return *error = *why, false;
      }
      s->limits.gameVersion = value;
    } else if (key == "roomserver_max_connections") {
      if (!ParseBoundedNumber(value, 1, 100000, &n)) return *error = "roomserver_max_connections must be 1 to 100000", false;
      s->maxConnections = static_cast<int>(n);
    } else if (key == "roomserver_max_rooms") {
      if (!ParseBoundedNumber(value, 1, 100000, &n)) return *error = "roomserver_max_rooms must be 1 to 100000", false;
      s->limits.maxRooms = static_cast<int>(n);
    } else if (key == "roomserver_max_players") {
      if (!ParseBoundedNumber(value, 1, room::kMaxPlayersPerRoom, &n)) {
        return *error = "roomserver_max_players must be 1 to " + std::to_string(room::kMaxPlayersPerRoom), false;
      }
      s->limits.maxPlayersPerRoom = static_cast<int>(n);
    } else if (key == "roomserver_idle_timeout") {
      if (!ParseBoundedNumber(value, 1, 3600, &n)) return *error = "roomserver_idle_timeout must be 1 to 3600 seconds", false;
      s->limits.idleTimeout = static_cast<double>(n);
    } else if (key == "roomserver_max_queue_bytes") {
      if (!ParseBoundedNumber(value, 64 * 1024, 1ll << 30, &n)) {
        return *error = "roomserver_max_queue_bytes must be 65536 to 1073741824", false;
      }
      s->maxQueueBytes = static_cast<size_t>(n);
    }
    // Any other key belongs to the game or to poolserver.
  }
  return true;
}

std::optional<Settings> LoadSettings(const std::string& configPath, std::string* error) {
  Settings settings;
  // The settings are a local value, so a half-applied set is dropped on failure and never reaches
  // the caller.
  if (!ApplySettingsFileAndEnvironment(
          configPath, kEnvKeys, [&](const auto& pairs) { return ApplySettings(pairs, &settings, error); }, error))
    return std::nullopt;
  return settings;
}

}  // namespace pool::roomserver
