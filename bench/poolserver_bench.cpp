// poolserver under load on loopback: 200 game clients, each sending signed
// credits on its own connection for 20 s (POOL_BENCH_SECONDS overrides).
// Reports requests per second and the 50th and 99th percentile latencies.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "poolserver/http_server.h"
#include "poolserver/load_driver.h"

namespace {

void BM_PoolserverSignedCredits(benchmark::State& state) {
  namespace fs = std::filesystem;
  double seconds = 20;
  if (const char* env = std::getenv("POOL_BENCH_SECONDS")) seconds = std::atof(env);
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) {
    fs::path dir = fs::temp_directory_path() / ("poolserver_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    pool::poolserver::Settings settings;
    settings.port = 0;
    settings.data_dir = dir.string();
    settings.master_key = "BENCHKEY";
    settings.pbkdf2_iterations = 1000;
    pool::Log log;
    log.SetLevel(pool::LogLevel::Error);
    pool::poolserver::testing::LoadResult result;
    {
      pool::poolserver::GameServer server(settings, log);
      int port = server.Start();
      if (port < 0) {
        state.SkipWithError("cannot listen on loopback");
        return;
      }
      result = pool::poolserver::testing::RunLoad(port, clients, seconds, settings.master_key);
    }
    fs::remove_all(dir);
    state.SetIterationTime(result.seconds);
    state.counters["requests"] = static_cast<double>(result.requests);
    state.counters["requests_per_second"] = result.RequestsPerSecond();
    state.counters["p50_ms"] = result.PercentileMs(0.50);
    state.counters["p99_ms"] = result.PercentileMs(0.99);
    state.counters["errors"] = static_cast<double>(result.errors);
  }
}
BENCHMARK(BM_PoolserverSignedCredits)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
