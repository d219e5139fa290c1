// roomserver: the real-time room service. Settings come from the file named by
// --config (or ROOMSERVER_CONFIG) and from the environment; see
// roomserver/settings.h. Prints "roomserver listening on <host>:<port>" once it
// accepts connections, and stops cleanly on SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "roomserver/room_server.h"
#include "roomserver/settings.h"

int main(int argc, char** argv) {
  std::string config;
  if (const char* env = std::getenv("ROOMSERVER_CONFIG")) config = env;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--config" && i + 1 < argc) {
      config = argv[++i];
    } else {
      std::fprintf(stderr, "usage: roomserver [--config FILE]\n");
      return 2;
    }
  }

  pool::Log log;
  std::string error;
  auto settings = pool::roomserver::LoadSettings(config, &error);
  if (!settings) {
    log.Error("roomserver: " + error);
    return 2;
  }

  // Signals are taken by sigwait below, not by whichever thread they hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  pool::roomserver::RoomServer server(*settings, log);
  int port = server.Start();
  if (port < 0) return 1;
  std::printf("roomserver listening on %s:%d (game version %s)\n", settings->host.c_str(), port,
              settings->limits.gameVersion.c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&signals, &sig);
  log.Info("roomserver: stopping");
  server.Stop();
  return 0;
}
