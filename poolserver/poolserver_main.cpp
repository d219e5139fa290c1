// poolserver: the game server. Settings come from the file named by --config (or
// POOLSERVER_CONFIG) and from the environment; see poolserver/settings.h.
// Prints "poolserver listening on <host>:<port>" once it accepts connections,
// and stops cleanly on SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "poolserver/http_server.h"
#include "poolserver/settings.h"

int main(int argc, char** argv) {
  std::string config;
  if (const char* env = std::getenv("POOLSERVER_CONFIG")) config = env;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--config" && i + 1 < argc) {
      config = argv[++i];
    } else {
      std::fprintf(stderr, "usage: poolserver [--config FILE]\n");
      return 2;
    }
  }

  pool::Log log;
  std::string error;
  auto settings = pool::poolserver::LoadSettings(config, &error);
  if (!settings) {
    log.Error("poolserver: " + error);
    return 2;
  }

  // Signals are taken by sigwait below, not by whichever thread they hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    pool::poolserver::GameServer server(*settings, log);
    int port = server.Start();
    if (port < 0) {
      log.Error("poolserver: cannot listen on " + settings->host + ":" + std::to_string(settings->port));
      return 1;
    }
    std::printf("poolserver listening on %s:%d%s\n", settings->host.c_str(), port, server.tls() ? " (https)" : "");
    std::fflush(stdout);
    int sig = 0;
    sigwait(&signals, &sig);
    log.Info("poolserver: stopping");
    server.Stop();
  } catch (const pool::poolserver::DbError& e) {
    log.Error("poolserver: " + e.message);
    return 1;
  }
  return 0;
}
