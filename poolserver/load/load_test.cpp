// 200 game clients at once on loopback, each sending signed credits for 20 s
// (POOL_LOAD_SECONDS overrides): no request fails and every acknowledged credit
// is in the database, no more and no less.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "poolserver/database.h"
#include "poolserver/http_server.h"
#include "poolserver/load_driver.h"

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;

TEST(Load, TwoHundredClientsLoseNoCredit) {
  double seconds = 20;
  if (const char* env = std::getenv("POOL_LOAD_SECONDS")) seconds = std::atof(env);
  fs::path dir = fs::temp_directory_path() / ("poolserver_load_" + std::to_string(getpid()));
  fs::remove_all(dir);
  Settings settings;
  settings.port = 0;
  settings.data_dir = dir.string();
  settings.master_key = "LOADKEY1";
  settings.pbkdf2_iterations = 1000;
  Log log;
  log.SetLevel(LogLevel::Error);
  testing::LoadResult result;
  {
    GameServer server(settings, log);
    int port = server.Start();
    ASSERT_GT(port, 0);
    result = testing::RunLoad(port, 200, seconds, settings.master_key);
  }
  EXPECT_EQ(result.errors, 0);
  EXPECT_GT(result.requests, 200);
  Database db((dir / "pool.db").string());
  for (const auto& [user, acked] : result.credited) {
    ASSERT_GT(user, 0);
    auto row = db.QueryOne("SELECT coin FROM users WHERE id = ?", {int64_t{user}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Int(0), 1000 + acked) << "user " << user;
  }
  std::printf("load: %lld requests in %.1f s, %.0f/s, p99 %.1f ms\n", static_cast<long long>(result.requests),
              result.seconds, result.RequestsPerSecond(), result.PercentileMs(0.99));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pool::poolserver
