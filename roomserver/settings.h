#pragma once
// roomserver's settings: a config file of "key = value" lines (read by the one
// settings reader of core/, so one file serves the game and both servers), then
// environment variables, which win.
//
//   key                          environment                   meaning
//   roomserver_host              ROOMSERVER_HOST               address to listen on (127.0.0.1)
//   roomserver_port              ROOMSERVER_PORT               port; 0 picks a free one (18090)
//   roomserver_game_version      ROOMSERVER_GAME_VERSION       the game version served ("1.0")
//   roomserver_max_connections   ROOMSERVER_MAX_CONNECTIONS    connections at once (10000)
//   roomserver_max_rooms         ROOMSERVER_MAX_ROOMS          rooms at once (10000)
//   roomserver_max_players       ROOMSERVER_MAX_PLAYERS        largest player limit of a room (64)
//   roomserver_idle_timeout      ROOMSERVER_IDLE_TIMEOUT       seconds a silent client is kept (45)
//   roomserver_max_queue_bytes   ROOMSERVER_MAX_QUEUE_BYTES    bytes waiting to go to one client before it is dropped (8 MiB)

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "engine/room/room_service.h"

namespace pool::roomserver {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 18090;
  int maxConnections = 10000;
  size_t maxQueueBytes = 8u << 20;
  room::RoomServiceLimits limits;
};

/// Applies pairs to settings; bad values give an error. Keys that are not the
/// room server's are left alone: the file is shared with the game and poolserver.
bool ApplySettings(const std::map<std::string, std::string>& pairs, Settings* settings, std::string* error);

/// Reads the file (when the path is not empty), then the environment.
std::optional<Settings> LoadSettings(const std::string& configPath, std::string* error);

}  // namespace pool::roomserver
