// The server under hostile clients, each case bounded to seconds: slow
// clients do not hold the workers, a flood of headers does not grow the
// server's memory, and registrations (whose password hash costs tens of
// milliseconds each) do not slow the reads of everyone else.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "poolserver/http_server.h"
#include "poolserver/test_client.h"
#include "poolserver/test_process.h"

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;
using Ms = std::chrono::duration<double, std::milli>;

// Gives each test a data folder of its own, named by process id and test name, and Settings that a
// test may still change before it builds its server from them.
class HostileClients : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("poolserver_hostile_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left behind by an earlier run under the same process id would bring its old
    // database into this one.
    fs::remove_all(dir_);
    settings_.port = 0;
    settings_.data_dir = dir_.string();
    // The signed AddCoin address below is built with the same key; with another one the signature
    // would not match.
    settings_.master_key = "HOSTILE1";
    settings_.pbkdf2_iterations = 1000;
    log_.SetLevel(LogLevel::Error);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Latencies in milliseconds, sorted, and their p-th percentile.
  static double Percentile(std::vector<double> v, double p) {
    // The index is cut down to a whole number: 200 values at p 0.99 give 0.99 * 199 = 197.01, so
    // v[197], and p 1.0 gives the largest value. The vector is a copy, so sorting leaves the
    // caller's order alone.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
  }

  fs::path dir_;
  Settings settings_;
  Log log_;
};

TEST_F(HostileClients, ThreeHundredSlowClients_LeaveANormalClientAnsweredWithinASecond) {
  settings_.threads = 16;  // far fewer workers than slow clients
  GameServer server(settings_, log_);
  const int port = server.Start();
  ASSERT_GT(port, 0);
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(5, 0);
  testing::Launch player = testing::RegisterAndLogin(cli, "steady@example.com");
  ASSERT_GT(player.user_id, 0);

  // Half send their headers a byte at a time, half a body of 1000 bytes.
  constexpr int kSlow = 300;
  // The connections stay in this vector until the test ends, so none is closed from this side
  // while latencies are measured.
  std::vector<std::unique_ptr<testing::RawConnection>> slow;
  std::vector<std::string> rest;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<testing::RawConnection>(port));
    ASSERT_TRUE(slow.back()->ok()) << i;
    if (i % 2 == 0) {
      // Nothing of this request is sent yet. Its 242 bytes at one every 50 ms take about 12 s,
      // well past the 4 s of measuring.
      rest.push_back("GET /json/ HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(200, 's') + "\r\n\r\n");
    } else {
      // The headers go out whole, so the server is left waiting for a body, which would take about
      // 50 s to arrive.
      slow.back()->Send("POST /checklogin.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                        "application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\n");
      rest.push_back(std::string(1000, 'b'));
    }
  }
  std::atomic<bool> stop{false};
  // From here until the join only this thread uses the slow connections and their texts, so
  // neither needs a lock.
  std::thread dribble([&] {
    for (size_t at = 0; !stop; ++at) {
      for (int i = 0; i < kSlow; ++i) {
        // Round `at` sends byte number `at` of each text; a client whose text has run out just
        // stays silent.
        if (at < rest[i].size()) slow[i]->Send(std::string_view(rest[i]).substr(at, 1));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });

  std::vector<double> latencies;
  int failed = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < until) {
    auto t0 = std::chrono::steady_clock::now();
    auto res = cli.Get(testing::Address("GetUserInfo", {{"id", std::to_string(player.user_id)}}, player.user_id),
                       player.Cookies());
    // A read and a signed credit are timed together, so one latency covers both answers.
    auto signed_res = cli.Get(
        testing::Address("AddCoin", {{"value", "1"}, {"free", "0"}}, player.user_id, "HOSTILE1", player.guid),
        player.Cookies());
    latencies.push_back(Ms(std::chrono::steady_clock::now() - t0).count());
    // Each request without a 200 adds one, so a turn can add two.
    failed += !(res && res->status == 200) + !(signed_res && signed_res->status == 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The thread is joined before the next ASSERT, which may return from the test: destroying a
  // thread that is still joinable ends the whole process.
  stop = true;
  dribble.join();
  EXPECT_EQ(failed, 0);
  ASSERT_FALSE(latencies.empty());
  EXPECT_LT(Percentile(latencies, 1.0), 1000.0) << "the slowest of " << latencies.size() << " answers, in ms";
  EXPECT_GE(server.open_connections(), static_cast<size_t>(kSlow)) << "the slow clients are still held, by no worker";
}

// The senders' own buffers must not count towards the server's memory, so the server is run
// through ServerProcess and asked for its peak, which also shows a rise that is over by the end.
TEST_F(HostileClients, ThreeHundredMegabytesOfHeaders_AreRefusedWithTheServersMemoryUnder100MB) {
  testing::ServerProcess server(dir_, settings_.master_key);
  ASSERT_GT(server.port(), 0);
  const long before = server.PeakMemoryBytes();
  // A line is 10 + 20 + 2 = 32 bytes, so the chunk is 2048 whole lines, exactly 64 KiB. It holds
  // no blank line, so the headers never come to an end.
  std::string chunk;
  while (chunk.size() < 64 * 1024) chunk += "X-Filler: " + std::string(20, 'f') + "\r\n";
  // This is 4800 chunks, shared by all the senders through `sent`.
  constexpr size_t kTotal = 300u * 1024 * 1024;
  constexpr int kSenders = 16;  // at once, each one connection after another
  std::atomic<size_t> sent{0};
  std::atomic<int> connections{0}, refused{0};
  // The time limit also ends the retries when connecting or sending keeps failing.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t) {
    senders.emplace_back([&] {
      // Each connection sends headers until the server ends it.
      while (sent < kTotal && std::chrono::steady_clock::now() < until) {
        testing::RawConnection raw(server.port());
        if (!raw.ok()) continue;
        ++connections;
        std::string reply;
        if (raw.Send("GET /json/ HTTP/1.1\r\nHost: x\r\n")) {
          while (sent < kTotal && raw.Send(chunk)) {
            sent += chunk.size();
            // Reading without waiting between sends picks up a reply as soon as it is there; a
            // connection reset later could discard it unread.
            reply += raw.Read(std::chrono::milliseconds(0));
          }
        }
        // The reply may arrive just after the send that failed, so this last read waits a little
        // for it.
        reply += raw.Read(std::chrono::milliseconds(200));
        // Status 431 means the request's header fields are too large; the comparison adds 0 or 1.
        refused += testing::StatusOf(reply) == 431;
      }
    });
  }
  for (auto& t : senders) t.join();
  // Senders test the total before they add to it, so it may end a few chunks above kTotal.
  EXPECT_GE(sent, kTotal) << "within the time";
  EXPECT_GT(refused, 0) << "of " << connections << " connections";
  const long peak = server.PeakMemoryBytes();
  // The limit is a third of what was sent, so a server that kept the headers would exceed it.
  EXPECT_LT(peak, 100L * 1024 * 1024) << "started at " << before;
  httplib::Client cli("127.0.0.1", server.port());
  auto res = cli.Get("/json/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << "the server goes on";
}

// One reader on a kept connection is timed while 16 threads register accounts without a pause,
// each registration paying for a full password hash.
TEST_F(HostileClients, SixteenClientsRegistering_LeaveReadP99Under20Ms) {
  // This replaces the fixture's cheap 1000 and has to come before the server is built.
  settings_.pbkdf2_iterations = 200000;  // the server's own cost
  GameServer server(settings_, log_);
  const int port = server.Start();
  ASSERT_GT(port, 0);
  httplib::Client reader("127.0.0.1", port);
  reader.set_keep_alive(true);  // as the game's client keeps its connection
  testing::Launch player = testing::GuestLogin(reader);
  ASSERT_GT(player.user_id, 0);

  std::atomic<bool> stop{false};
  std::atomic<int> registered{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 16; ++w) {
    writers.emplace_back([&, w] {
      httplib::Client cli("127.0.0.1", port);
      cli.set_read_timeout(10, 0);
      for (int i = 0; !stop; ++i) {
        std::string email = "r" + std::to_string(w) + "_" + std::to_string(i) + "@example.com";
        auto res = testing::PostForm(
            cli, "//register.php?",
            {{"newAccountInfo", testing::NewAccountInfo(email, net::Sha512HexUpper("pw"), "Reg")},
             {"requireEmailActivation", "false"}});
        // Success is read from the reply's text; other answers are not counted and do not fail the
        // test by themselves.
        if (res && res->body.find("success") != std::string::npos) ++registered;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the writers are under way
  std::vector<double> latencies;
  const std::string address = testing::Address("GetUserInfo", {{"id", std::to_string(player.user_id)}}, player.user_id);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    auto t0 = std::chrono::steady_clock::now();
    auto res = reader.Get(address);
    latencies.push_back(Ms(std::chrono::steady_clock::now() - t0).count());
    ASSERT_TRUE(res && res->status == 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop = true;
  for (auto& t : writers) t.join();
  // More than 16 means that at least one writer finished a second registration, so the load did
  // not stop after the first round.
  EXPECT_GT(registered, 16) << "registrations went on all the time";
  // With 800 reads the index is 0.99 * 799 = 791.01, so v[791] is taken and the eight slowest
  // reads are left out.
  const double p99 = Percentile(latencies, 0.99);
  std::printf("registration under load: %d registered, %zu reads, read p50 %.2f ms, p99 %.2f ms\n",
              registered.load(), latencies.size(), Percentile(latencies, 0.5), p99);
  EXPECT_LT(p99, 20.0);
}

}  // namespace
}  // namespace pool::poolserver
