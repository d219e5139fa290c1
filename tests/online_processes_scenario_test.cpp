// Two devices as two game processes: each boots the game from its own
// settings file, logs in as a guest on a real game server, presses the first
// stake card in the lobby and meets the other in a random match through the
// roomserver program; then each shoots on its own turns. Both write every
// ball's place once each shot is over: the two devices must agree on the
// table after every shot, the results be opposite, and the game server hold
// each player's stake outcome. Once
// headless to the match's end, once in two real windows to the game-end popup.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/loopback_game_server.h"
#include "tests/roomserver_process.h"

namespace pool {
namespace {

// What one device process wrote.
struct Report {
  int exitCode = -1;
  std::map<std::string, std::string> values;  ///< met, me, opponent, user, coins, result
  std::vector<std::string> shots;             ///< the table once each shot was over, in order
  std::string last;
  std::string misordered;  ///< the first shot line out of its place, if any
  std::string text;        ///< every line, for the reader of a failure
  std::string logTail;     ///< the end of the game's own log, likewise
};

Report Read(const std::filesystem::path& file, int exitCode) {
  Report r;
  r.exitCode = exitCode;
  std::string line;
  {
    // The game's own log, for the reader of a failed run.
    std::ifstream log(file.string() + ".log");
    std::vector<std::string> tail;
    while (std::getline(log, line)) {
      tail.push_back(line);
      if (tail.size() > 40) tail.erase(tail.begin());
    }
    for (const std::string& l : tail) r.logTail += file.parent_path().filename().string() + ": " + l + "\n";
    if (exitCode != 0) std::printf("%s", r.logTail.c_str());
  }
  std::ifstream in(file);
  while (std::getline(in, line)) {
    r.last = line;
    r.text += line + "\n";
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "shot") {
      const size_t space2 = value.find(' ');
      if (space2 != std::string::npos && value.substr(0, space2) == std::to_string(r.shots.size() + 1))
        r.shots.push_back(value.substr(space2 + 1));
      else if (r.misordered.empty())
        r.misordered = line;
    } else {
      r.values[key] = value;
    }
  }
  return r;
}

class OnlineProcesses : public ::testing::Test {
 protected:
  OnlineProcesses()
      : server(LoopbackServerOptions{.masterKey = "PROCESSKEY12", .folderPrefix = "pool_processes_"}) {}

  /// Starts a device process with its own settings file and data folder.
  pid_t Start(int n, const std::vector<std::string>& extra) {
    std::stringstream base;
    base << std::ifstream(server.WriteGameConfig()).rdbuf();
    const std::filesystem::path dir = server.dir / ("device" + std::to_string(n));
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "pool.conf").string();
    std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << rooms.port() << "\n";
    outs.push_back(dir / "device.out");
    std::vector<std::string> args{ONLINE_DEVICE_BINARY, "--config", config, "--out", outs.back().string(),
                                  "--seed", std::to_string(40 + n)};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    pids.push_back(pid);
    return pid;
  }
  /// Waits for every device, at most `seconds`; a device still running then is killed.
  std::vector<Report> Finish(int seconds) {
    std::vector<int> codes(pids.size(), -1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    size_t running = pids.size();
    while (running > 0 && std::chrono::steady_clock::now() < until) {
      for (size_t i = 0; i < pids.size(); ++i) {
        if (pids[i] <= 0) continue;
        int status = 0;
        if (waitpid(pids[i], &status, WNOHANG) == pids[i]) {
          codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          pids[i] = -1;
          --running;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<Report> reports;
    for (size_t i = 0; i < pids.size(); ++i) reports.push_back(Read(outs[i], codes[i]));
    return reports;
  }
  ~OnlineProcesses() override {
    for (pid_t pid : pids) {
      if (pid <= 0) continue;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  /// The two reports tell of one match: roles and names agree, both played
  /// the same shots, and after every one each ball lies where it lies on the
  /// other device, to the bit. The deciding shot may be missing on the
  /// watcher: the shooter's result message comes before its verdict, and a
  /// result that arrives a frame ahead stops the watcher's replay there.
  static void ExpectOneMatch(const Report& a, const Report& b) {
    ASSERT_EQ(a.exitCode, 0) << a.last;
    ASSERT_EQ(b.exitCode, 0) << b.last;
    ASSERT_EQ(a.misordered, "") << "a shot line out of order:\n" << a.text;
    ASSERT_EQ(b.misordered, "") << "a shot line out of order:\n" << b.text;
    EXPECT_NE(a.values.at("met"), b.values.at("met")) << "one master, one slave";
    EXPECT_EQ(a.values.at("opponent"), b.values.at("me"));
    EXPECT_EQ(b.values.at("opponent"), a.values.at("me"));
    ASSERT_FALSE(a.shots.empty()) << a.text << a.logTail << "--\n" << b.text << b.logTail;
    const size_t most = std::max(a.shots.size(), b.shots.size());
    EXPECT_LE(most - std::min(a.shots.size(), b.shots.size()), 1u) << "shots over on each device:\n"
                                                                    << a.text << "--\n" << b.text;
    for (size_t i = 0; i < a.shots.size() && i < b.shots.size(); ++i)
      ASSERT_EQ(a.shots[i], b.shots[i]) << "the table after shot " << i + 1;
  }

  LoopbackGameServer server;
  testing::RoomserverProcess rooms;
  std::vector<pid_t> pids;
  std::vector<std::filesystem::path> outs;
};

// The second device comes a moment after the first and joins the room the
// list shows (searches at the same instant meet too: the random match scenario).
constexpr auto kSecondComesLater = std::chrono::milliseconds(1500);

TEST_F(OnlineProcesses, TwoGameProcessesMeetFromTheLobbyAndPlayTheMatchMirrored) {
  Start(1, {});
  std::this_thread::sleep_for(kSecondComesLater);
  Start(2, {});
  const std::vector<Report> r = Finish(400);
  ASSERT_EQ(r.size(), 2u);
  ExpectOneMatch(r[0], r[1]);
  const int win = std::stoi(r[0].values.at("result"));
  EXPECT_NE(win, 0);
  EXPECT_EQ(win, -std::stoi(r[1].values.at("result")));
  // Each device reported its own result: the winner gained the prize less the fee.
  for (const Report& d : r) {
    const int32_t id = std::stoi(d.values.at("user"));
    const int64_t before = std::stoll(d.values.at("coins"));
    const int64_t expected = before - 50 + (std::stoi(d.values.at("result")) > 0 ? 100 : 0);
    EXPECT_EQ(server.Stored("coin", id), expected) << d.values.at("me");
  }
}

TEST_F(OnlineProcesses, TwoGameWindowsPlayAWholeMatchWithChatToTheGameEndPopupOnBoth) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two software-drawn windows are too slow under a sanitizer; the headless processes run here";
#endif
  // Two software-drawn windows play slowly on a busy machine: a match still
  // going after 8 turns ends with the player to move leaving through the exit menu.
  Start(1, {"--window", "--concede-after", "8"});
  std::this_thread::sleep_for(kSecondComesLater);
  Start(2, {"--window", "--concede-after", "8"});
  const std::vector<Report> r = Finish(450);
  ASSERT_EQ(r.size(), 2u);
  ExpectOneMatch(r[0], r[1]);
  const Report& slave = r[0].values.at("met") == "SLAVE" ? r[0] : r[1];
  const Report& master = &slave == &r[0] ? r[1] : r[0];
  ASSERT_TRUE(slave.values.count("emoji_sent"));
  EXPECT_EQ(master.values.count("emoji_got") ? master.values.at("emoji_got") : "", slave.values.at("emoji_sent"))
      << "the emoji clicked in one window shows in the other's bubble";
  EXPECT_EQ(std::stoi(r[0].values.at("result")), -std::stoi(r[1].values.at("result")));
  for (const Report& d : r)
    if (d.values.count("conceded")) EXPECT_EQ(d.values.at("result"), "-1") << "leaving is a loss";
  for (const Report& d : r)
    EXPECT_EQ(d.values.at("popup"), std::stoi(d.values.at("result")) > 0 ? "You win!" : "You lose!")
        << d.values.at("me");
}

}  // namespace
}  // namespace pool
