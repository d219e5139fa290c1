/*
 * Runs LoadNetSettings on a temporary config file and a map that plays the environment, then
 * checks the settings it returns and the lines it logs. Load does the whole round for each test
 * and ends by logging one line with both test keys in it, so the last captured line shows whether
 * the loaded key was masked. The accepting tests check which source wins and how the addresses are
 * built; the last test feeds texts that must give no settings at all.
 */
#include "server/net_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/log.h"

namespace pool {
namespace {

// settings is empty when the loader refused the input. lines also holds the line Load itself logs
// at the end.
struct Loaded {
  std::optional<NetSettings> settings;
  std::vector<std::string> lines;
};

// env is taken by value because the lookup hands out c_str() pointers into it; the copy outlives
// the LoadNetSettings call. The process id in the file name keeps test processes running side by
// side from overwriting each other's file.
Loaded Load(const std::string& fileText, std::map<std::string, std::string> env) {
  auto path = std::filesystem::temp_directory_path() / ("pool_net_settings_" + std::to_string(::getpid()) + ".conf");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it.
  std::ofstream(path) << fileText;
  Log log;
  Loaded out;
  log.SetSink([&](LogLevel, const std::string& line) { out.lines.push_back(line); });
  out.settings = LoadNetSettings(path.string(), log, [&](const char* name) -> const char* {
    auto it = env.find(name);
    // nullptr is what the real getenv gives for an unset variable.
    return it == env.end() ? nullptr : it->second.c_str();
  });
  // Must come after loading: the loader is what tells the log which key to mask.
  log.Error("the key is SECRETKEY9 and TESTKEY1");
  std::filesystem::remove(path);
  return out;
}

TEST(NetSettings, FileThenEnvironment) {
  // The plain "host" line belongs to the game server; if it were taken, the addresses below would
  // start with 0.0.0.0. Port 8080 loses to the environment's 9090.
  auto l = Load("# shared with the server\nhost = 0.0.0.0\nserver_host = 127.0.0.1\nserver_scheme = http\n"
                "server_port = 8080\nmaster_key = TESTKEY1\n",
                {{"POOL_SERVER_PORT", "9090"}});
  ASSERT_TRUE(l.settings);
  EXPECT_EQ(l.settings->urlbase(), "http://127.0.0.1:9090/Corvello/index.php/myapp/");
  EXPECT_EQ(l.settings->t_urlbase(), "http://127.0.0.1:9090/Corvello/index.php/tournamentapp/");
  EXPECT_EQ(l.settings->root(), "http://127.0.0.1:9090/");
  EXPECT_EQ(l.lines.back().find("TESTKEY1"), std::string::npos) << "the key is masked in the log";

  // No scheme and no port: https is the default, and port 0 adds no ":port" to the address.
  auto https = Load("server_host = game.example\n", {{"POOL_MASTER_KEY", "SECRETKEY9"}});
  ASSERT_TRUE(https.settings);
  EXPECT_EQ(https.settings->urlbase(), "https://game.example/Corvello/index.php/myapp/");
  EXPECT_EQ(https.lines.back().find("SECRETKEY9"), std::string::npos);
  EXPECT_EQ(https.settings->roomHost, "") << "no room service unless one is set";
}

TEST(NetSettings, TheRoomServiceFromTheFileOrTheEnvironment) {
  // The sources are merged key by key: the host stays from the file while the environment replaces
  // only the port.
  auto l = Load("server_host = 127.0.0.1\nserver_scheme = http\nmaster_key = TESTKEY1\n"
                "room_host = 127.0.0.1\nroom_port = 18090\n",
                {{"POOL_ROOM_PORT", "18091"}});
  ASSERT_TRUE(l.settings);
  EXPECT_EQ(l.settings->roomHost, "127.0.0.1");
  EXPECT_EQ(l.settings->roomPort, 18091);
}

TEST(NetSettings, ThePromotionFilesAndTheTimeComeFromTheServerUnlessSet) {
  auto l = Load("server_host = game.example\nmaster_key = TESTKEY1\n", {});
  ASSERT_TRUE(l.settings);
  EXPECT_EQ(l.settings->promotionRoot(), "https://game.example/");
  EXPECT_EQ(l.settings->timeAddress(), "https://game.example/");
  EXPECT_EQ(l.settings->gameAppId, "");
  EXPECT_EQ(l.settings->siblingPromotionFile, "promotion_1.json");

  // web_root is given without its final "/", which the loaded value must have. The plain http
  // time_url passes because its host is loopback.
  auto set = Load("server_host = game.example\nmaster_key = TESTKEY1\nweb_root = https://web.example/files\n"
                  "time_url = http://127.0.0.1:9/\ngame_app_id = com.other.app\n",
                  {{"POOL_SIBLING_PROMOTION_FILE", "promotion_3.json"}});
  ASSERT_TRUE(set.settings);
  EXPECT_EQ(set.settings->promotionRoot(), "https://web.example/files/");
  EXPECT_EQ(set.settings->timeAddress(), "http://127.0.0.1:9/");
  EXPECT_EQ(set.settings->gameAppId, "com.other.app");
  EXPECT_EQ(set.settings->siblingPromotionFile, "promotion_3.json");
}

TEST(NetSettings, RefusesUnusableValues) {
  struct Case { const char* what; const char* file; };
  // Most rows are a usable configuration with one thing broken, so the refusal can be traced to
  // that one thing. In "empty key" the first two lines would load by themselves; the last line
  // spoils them. Port 0 is refused for the room service, though for server_port it means the
  // scheme's own.
  const Case cases[] = {
      {"no host", "master_key = TESTKEY1\n"},
      {"no key", "server_host = game.example\n"},
      {"short key", "server_host = game.example\nmaster_key = SHORT\n"},
      {"blank in key", "server_host = game.example\nmaster_key = TEST KEY1\n"},
      {"plain http to a remote host", "server_scheme = http\nserver_host = game.example\nmaster_key = TESTKEY1\n"},
      {"other scheme", "server_scheme = ftp\nserver_host = 127.0.0.1\nmaster_key = TESTKEY1\n"},
      {"bad port", "server_host = 127.0.0.1\nserver_port = 70000\nmaster_key = TESTKEY1\n"},
      {"host with a path", "server_host = evil.example/x?\nmaster_key = TESTKEY1\n"},
      {"not key = value", "server_host 127.0.0.1\n"},
      {"empty key", "server_host = 127.0.0.1\nmaster_key = TESTKEY1\n= 127.0.0.2\n"},
      {"promotion files over plain http to a remote host",
       "server_host = game.example\nmaster_key = TESTKEY1\nweb_root = http://web.example/\n"},
      {"a time address of another scheme", "server_host = game.example\nmaster_key = TESTKEY1\ntime_url = ftp://t/\n"},
      {"a sibling file with a path", "server_host = game.example\nmaster_key = TESTKEY1\n"
                                     "sibling_promotion_file = ../secret.json\n"},
      {"room host without a port", "server_host = 127.0.0.1\nmaster_key = TESTKEY1\nroom_host = 127.0.0.1\n"},
      {"room port out of range", "server_host = 127.0.0.1\nmaster_key = TESTKEY1\nroom_host = h\nroom_port = 0\n"},
      {"room host with a path", "server_host = 127.0.0.1\nmaster_key = TESTKEY1\nroom_host = a/b\nroom_port = 1\n"},
  };
  for (const auto& c : cases) {
    auto l = Load(c.file, {});
    EXPECT_FALSE(l.settings) << c.what;
    // One line comes from Load itself, so the second must be the loader's reason.
    EXPECT_GE(l.lines.size(), 2u) << c.what << ": the reason is logged";
  }
}

}  // namespace
}  // namespace pool
