#pragma once
// The roomserver program on a free loopback port, for scenario tests: started
// with the settings it reads from its environment, stopped with SIGTERM.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pool::testing {

/// The roomserver program on a free loopback port.
class RoomserverProcess {
 public:
  RoomserverProcess() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      setenv("ROOMSERVER_HOST", "127.0.0.1", 1);
      setenv("ROOMSERVER_PORT", "0", 1);
      execl(ROOMSERVER_BINARY, ROOMSERVER_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // "roomserver listening on 127.0.0.1:<port> (game version 1.0)"
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    if (f && fgets(line, sizeof line, f)) {
      if (const char* colon = strrchr(line, ':')) port_ = atoi(colon + 1);
    }
    if (f) fclose(f);
  }
  ~RoomserverProcess() { Stop(); }
  /// SIGTERM, then the exit status (0: a clean stop).
  int Stop() {
    if (pid_ <= 0) return status_;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return status_;
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int status_ = -1;
};

}  // namespace pool::testing
