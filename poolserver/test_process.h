#pragma once
// The real poolserver program as a child process, for the tests that kill it,
// run two of it, or measure its memory. POOLSERVER_BINARY names the program.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace pool::poolserver::testing {

class ServerProcess {
 public:
  /// Starts the program on `data` and waits for its "listening" line; port()
  /// is 0 when it stopped before listening (see ExitCode).
  ServerProcess(const std::filesystem::path& data, const std::string& master_key, int pbkdf2_iterations = 1000) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      setenv("POOL_MASTER_KEY", master_key.c_str(), 1);
      setenv("POOLSERVER_HOST", "127.0.0.1", 1);
      setenv("POOLSERVER_PORT", "0", 1);
      setenv("POOLSERVER_DATA_DIR", data.c_str(), 1);
      setenv("POOLSERVER_PBKDF2_ITERATIONS", std::to_string(pbkdf2_iterations).c_str(), 1);
      execl(POOLSERVER_BINARY, POOLSERVER_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // "poolserver listening on 127.0.0.1:<port>"
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    if (f && fgets(line, sizeof line, f)) {
      const char* colon = strrchr(line, ':');
      if (colon) port_ = atoi(colon + 1);
    }
    if (f) fclose(f);
  }
  ~ServerProcess() { Kill(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  /// Waits for the program to end by itself; its exit code (-1 when killed).
  int ExitCode() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// The most memory the process has held, in bytes (its peak resident set).
  long PeakMemoryBytes() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    long kb = 0;
    while (in >> key) {
      if (key == "VmHWM:") {
        in >> kb;
        return kb * 1024;
      }
      in.ignore(1 << 10, '\n');
    }
    return -1;
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace pool::poolserver::testing
