// roomserver: the real-time room service. Settings come from the file named by
// --config (or ROOMSERVER_CONFIG) and from the environment; see
// roomserver/settings.h. Prints "roomserver listening on <host>:<port>" once it
// accepts connections, and stops cleanly on SIGINT or SIGTERM.

#include <cstdio>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/server_program.h"
#include "roomserver/room_server.h"
#include "roomserver/settings.h"

int main(int argc, char** argv) {
  const std::optional<std::string> config = pool::ConfigFileOfProgram(argc, argv, "ROOMSERVER_CONFIG", "roomserver");
  if (!config) return 2;

  pool::Log log;
  std::string error;
  auto settings = pool::roomserver::LoadSettings(*config, &error);
  if (!settings) {
    log.Error("roomserver: " + error);
    return 2;
  }

  const sigset_t signals = pool::BlockStopSignals();

  pool::roomserver::RoomServer server(*settings, log);
  int port = server.Start();
  if (port < 0) return 1;
  std::printf("roomserver listening on %s:%d (game version %s)\n", settings->host.c_str(), port,
              settings->limits.gameVersion.c_str());
  std::fflush(stdout);
  pool::WaitForStopSignal(signals);
  log.Info("roomserver: stopping");
  server.Stop();
  return 0;
}
