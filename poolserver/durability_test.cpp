// The real poolserver program, killed with SIGKILL while it is being written to
// and started again on the same data folder, has lost nothing it acknowledged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "poolserver/test_client.h"

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
constexpr const char* kKey = "TESTKEY1";

/// One running poolserver process with its port.
class Process {
 public:
  explicit Process(const fs::path& data) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      setenv("POOL_MASTER_KEY", kKey, 1);
      setenv("POOLSERVER_HOST", "127.0.0.1", 1);
      setenv("POOLSERVER_PORT", "0", 1);
      setenv("POOLSERVER_DATA_DIR", data.c_str(), 1);
      setenv("POOLSERVER_PBKDF2_ITERATIONS", "1000", 1);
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
  ~Process() { Kill(); }

  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(Durability, AKilledServerKeepsEveryAcknowledgedCredit) {
  fs::path data = fs::temp_directory_path() / ("poolserver_durability_" + std::to_string(getpid()));
  fs::remove_all(data);

  testing::Launch launch;
  std::atomic<int> acknowledged{0};
  int sent = 0;
  {
    Process server(data);
    ASSERT_GT(server.port(), 0);
    httplib::Client cli("127.0.0.1", server.port());
    launch = testing::RegisterAndLogin(cli, "durable@example.com");
    ASSERT_GT(launch.user_id, 0);
    auto bought = cli.Get(testing::Address("BuyTable", {{"table", "data_cue"}, {"price", "950"}, {"id", "0"}, {"type", "1"}},
                                           launch.user_id, kKey, launch.guid),
                          launch.Cookies());
    ASSERT_TRUE(bought && bought->status == 200);

    // Credits stream in while the process is killed; each acknowledged one counts.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      httplib::Client w("127.0.0.1", server.port());
      w.set_read_timeout(2, 0);
      std::string address =
          testing::Address("AddCoin", {{"value", "1"}, {"free", "0"}}, launch.user_id, kKey, launch.guid);
      while (!stop) {
        ++sent;
        auto res = w.Get(address, launch.Cookies());
        if (!res) break;
        if (res->status == 200) ++acknowledged;
      }
    });
    while (acknowledged < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.Kill();
    stop = true;
    writer.join();
  }

  Process again(data);
  ASSERT_GT(again.port(), 0);
  httplib::Client cli("127.0.0.1", again.port());
  // The session survives the restart: the same launch goes on signing.
  auto res = cli.Get(testing::Address("AddCoin", {{"value", "0"}, {"free", "0"}}, launch.user_id, kKey, launch.guid),
                     launch.Cookies());
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  int64_t coin = Json::parse(res->body)["coin"];
  int64_t base = 1000 - 950;
  EXPECT_GE(coin, base + acknowledged) << "an acknowledged credit was lost";
  EXPECT_LE(coin, base + sent) << "a credit was counted twice";
  auto cue = cli.Get(testing::Address("SetCue", {{"cue", "0"}}, launch.user_id), launch.Cookies());
  ASSERT_TRUE(cue);
  EXPECT_EQ(cue->status, 200) << "the bought cue is still owned";
  again.Kill();
  fs::remove_all(data);
}

}  // namespace
}  // namespace pool::poolserver
