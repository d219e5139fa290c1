// poolserver: the game server. Settings come from the file named by --config (or
// POOLSERVER_CONFIG) and from the environment; see poolserver/settings.h.
// Prints "poolserver listening on <host>:<port>" once it accepts connections,
// and stops cleanly on SIGINT or SIGTERM.

#include <cstdio>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/server_program.h"
#include "poolserver/http_server.h"
#include "poolserver/settings.h"

int main(int argc, char** argv) {
  const std::optional<std::string> config = pool::ConfigFileOfProgram(argc, argv, "POOLSERVER_CONFIG", "poolserver");
  if (!config) return 2;

  pool::Log log;
  std::string error;
  auto settings = pool::poolserver::LoadSettings(*config, &error);
  if (!settings) {
    log.Error("poolserver: " + error);
    return 2;
  }

  const sigset_t signals = pool::BlockStopSignals();

  try {
    pool::poolserver::GameServer server(*settings, log);
    int port = server.Start();
    if (port < 0) {
      log.Error("poolserver: cannot listen on " + settings->host + ":" + std::to_string(settings->port));
      return 1;
    }
    std::printf("poolserver listening on %s:%d%s\n", settings->host.c_str(), port, server.tls() ? " (https)" : "");
    std::fflush(stdout);
    pool::WaitForStopSignal(signals);
    log.Info("poolserver: stopping");
    server.Stop();
  } catch (const pool::poolserver::DbError& e) {
    log.Error("poolserver: " + e.message);
    return 1;
  }
  return 0;
}
