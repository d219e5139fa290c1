/*
 * Handles a server program's start and stop: finding its settings path, then blocking the stop
 * signals and waiting for one. sigwait needs them blocked, so the set BlockStopSignals returns is
 * the one to wait on.
 */
#include "core/server_program.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace pool {

std::optional<std::string> ConfigFileOfProgram(int argc, char** argv, const char* env, const char* program) {
  std::string config;
  if (const char* value = std::getenv(env)) config = value;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A later --config replaces an earlier one; without a value it falls through to the usage.
    if (arg == "--config" && i + 1 < argc) {
      config = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--config FILE]\n", program);
      return std::nullopt;
    }
  }
  return config;
}

sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

void WaitForStopSignal(const sigset_t& signals) {
  int sig = 0;
  sigwait(&signals, &sig);
}

}  // namespace pool
