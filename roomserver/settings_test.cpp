/*
 * Exercises the settings code at two levels. The first two tests pass pairs straight to
 * ApplySettings, for accepted and refused values. The last one goes through LoadSettings with a
 * temporary file and a real environment variable, to cover precedence and the reader's own errors.
 */
#include "roomserver/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pool::roomserver {
namespace {

TEST(RoomServerSettings, AppliesItsOwnKeysAndLeavesTheOthers) {
  Settings s;
  std::string error;
  // The values differ from the documented defaults, so a key that was ignored would show up below.
  // Port 0 and 65536 queue bytes are the lowest values allowed.
  ASSERT_TRUE(ApplySettings({{"roomserver_host", "0.0.0.0"},
                             {"roomserver_port", "0"},
                             {"roomserver_game_version", "1.1"},
                             {"roomserver_max_connections", "50"},
                             {"roomserver_max_rooms", "20"},
                             {"roomserver_max_players", "8"},
                             {"roomserver_idle_timeout", "30"},
                             {"roomserver_max_queue_bytes", "65536"},
                             {"port", "18080"},  // poolserver's, in a shared file
                             {"master_key", "ABCDEFGH"}},
                            &s, &error))
      << error;
  EXPECT_EQ(s.host, "0.0.0.0");
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.limits.gameVersion, "1.1");
  EXPECT_EQ(s.maxConnections, 50);
  EXPECT_EQ(s.limits.maxRooms, 20);
  EXPECT_EQ(s.limits.maxPlayersPerRoom, 8);
  EXPECT_EQ(s.limits.idleTimeout, 30);
  EXPECT_EQ(s.maxQueueBytes, 65536u);
}

TEST(RoomServerSettings, BadValuesAreRefusedWithTheirKey) {
  // Several entries sit just outside a limit: port 65536 is one too high, and 0 rooms or 0 seconds
  // one too low. "80x" checks that trailing text is not dropped.
  const std::pair<const char*, const char*> kBad[] = {
      {"roomserver_port", "65536"},         {"roomserver_port", "80x"},
      {"roomserver_host", ""},              {"roomserver_game_version", ""},
      {"roomserver_max_players", "256"},    {"roomserver_max_rooms", "0"},
      {"roomserver_idle_timeout", "0"},     {"roomserver_max_queue_bytes", "100"},
      {"roomserver_max_connections", "-1"},
  };
  for (const auto& [key, value] : kBad) {
    // A fresh error string per case keeps an earlier message from satisfying the key search.
    Settings s;
    std::string error;
    EXPECT_FALSE(ApplySettings({{key, value}}, &s, &error)) << key << " = " << value;
    EXPECT_NE(error.find(key), std::string::npos) << error;
  }
}

TEST(RoomServerSettings, TheEnvironmentWinsOverTheFile) {
  // The process id keeps test processes running at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("roomserver_settings_" + std::to_string(getpid()) + ".conf");
  {
    // The inner scope closes the stream, so the text is on disk before it is read back.
    std::ofstream out(path);
    out << "# shared with the game\nroomserver_port = 18091\nroomserver_max_rooms = 7\nserver_host = 127.0.0.1\n";
  }
  setenv("ROOMSERVER_PORT", "18092", 1);
  std::string error;
  auto s = LoadSettings(path.string(), &error);
  // Cleanup comes before ASSERT_TRUE, which leaves the test on failure and would otherwise let the
  // variable leak into later tests.
  unsetenv("ROOMSERVER_PORT");
  std::filesystem::remove(path);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->port, 18092);
  EXPECT_EQ(s->limits.maxRooms, 7);

  EXPECT_FALSE(LoadSettings("/nonexistent/room.conf", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);

  {
    std::ofstream out(path);
    out << "roomserver_port = 1\nroomserver_port 2\n";
  }
  EXPECT_FALSE(LoadSettings(path.string(), &error));
  std::filesystem::remove(path);
  // The first line is valid and the second lacks its equals sign, which shows that lines are
  // counted from 1.
  EXPECT_EQ(error, "config line 2 is not key = value");
}

}  // namespace
}  // namespace pool::roomserver
