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
#include "poolserver/test_process.h"

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
constexpr const char* kKey = "TESTKEY1";

using Process = testing::ServerProcess;

TEST(Durability, AKilledServerKeepsEveryAcknowledgedCredit) {
  fs::path data = fs::temp_directory_path() / ("poolserver_durability_" + std::to_string(getpid()));
  fs::remove_all(data);

  testing::Launch launch;
  // Atomic because the main thread reads it while the writer thread counts. `sent` is a plain int,
  // since it is read only after the join.
  std::atomic<int> acknowledged{0};
  int sent = 0;
  {
    Process server(data, kKey);
    ASSERT_GT(server.port(), 0);
    httplib::Client cli("127.0.0.1", server.port());
    launch = testing::RegisterAndLogin(cli, "durable@example.com");
    ASSERT_GT(launch.user_id, 0);
    // The purchase leaves 1000 - 950 = 50 coins and a cue, a second thing to look for after the
    // restart.
    auto bought = cli.Get(testing::Address("BuyTable", {{"table", "data_cue"}, {"price", "950"}, {"id", "0"}, {"type", "1"}},
                                           launch.user_id, kKey, launch.guid),
                          launch.Cookies());
    ASSERT_TRUE(bought && bought->status == 200);

    // Credits stream in while the process is killed; each acknowledged one counts.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      httplib::Client w("127.0.0.1", server.port());
      // Bounds the wait for a reply that will not come, so the join below can end.
      w.set_read_timeout(2, 0);
      std::string address =
          testing::Address("AddCoin", {{"value", "1"}, {"free", "0"}}, launch.user_id, kKey, launch.guid);
      while (!stop) {
        // Counted before the request goes out, so a credit that was stored but whose reply was
        // lost in the kill still falls within `sent`.
        ++sent;
        auto res = w.Get(address, launch.Cookies());
        if (!res) break;
        if (res->status == 200) ++acknowledged;
      }
    });
    while (acknowledged < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The writer is still sending, so the kill can land at any point of a request.
    server.Kill();
    stop = true;
    writer.join();
  }

  Process again(data, kKey);
  ASSERT_GT(again.port(), 0);
  httplib::Client cli("127.0.0.1", again.port());
  // The session survives the restart: the same launch goes on signing.
  auto res = cli.Get(testing::Address("AddCoin", {{"value", "0"}, {"free", "0"}}, launch.user_id, kKey, launch.guid),
                     launch.Cookies());
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  // The request above added 0, so its reply shows the balance as the restart found it.
  int64_t coin = Json::parse(res->body)["coin"];
  int64_t base = 1000 - 950;
  // With 45 credits acknowledged and 46 sent, 95 and 96 are both right: the last one may or may
  // not have reached the disk before the kill.
  EXPECT_GE(coin, base + acknowledged) << "an acknowledged credit was lost";
  EXPECT_LE(coin, base + sent) << "a credit was counted twice";
  auto cue = cli.Get(testing::Address("SetCue", {{"cue", "0"}}, launch.user_id), launch.Cookies());
  ASSERT_TRUE(cue);
  EXPECT_EQ(cue->status, 200) << "the bought cue is still owned";
  again.Kill();
  fs::remove_all(data);
}

TEST(Durability, TheProgramRefusesASecondServerOnItsFolderAndAnEmptiedDatabase) {
  fs::path data = fs::temp_directory_path() / ("poolserver_refusals_" + std::to_string(getpid()));
  fs::remove_all(data);
  {
    testing::ServerProcess first(data, "TESTKEY1");
    ASSERT_GT(first.port(), 0);
    // Started while the first still runs on the folder; port 0 is how a start that failed shows
    // here.
    testing::ServerProcess second(data, "TESTKEY1");
    EXPECT_EQ(second.port(), 0);
    EXPECT_EQ(second.ExitCode(), 1) << "one server per folder";
    httplib::Client cli("127.0.0.1", first.port());
    auto res = cli.Get("/json/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << "the first goes on";
  }
  // The first server must be gone by now, or the refusal below could be about the folder in use
  // and not the emptied file.
  fs::resize_file(data / "pool.db", 0);
  testing::ServerProcess emptied(data, "TESTKEY1");
  EXPECT_EQ(emptied.port(), 0);
  EXPECT_EQ(emptied.ExitCode(), 1);
  // Still 0 bytes: the refused start has not written a new schema into it.
  EXPECT_EQ(fs::file_size(data / "pool.db"), 0u) << "left for its owner to restore";
  fs::remove_all(data);
}

}  // namespace
}  // namespace pool::poolserver
