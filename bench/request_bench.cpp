// A signed request built as the hub sends it: parameters encoded, query
// signed under the launch key, user id appended; and the key derivation and a
// balance reply filled, for comparison.
#include <benchmark/benchmark.h>

#include "core/log.h"
#include "engine/net/digest.h"
#include "server/game_requests.h"
#include "server/global_info.h"
#include "server/net_base.h"
#include "server/user_requests.h"

namespace pool {
namespace {

// Fixed host and master key, so that repeated runs build the same addresses. Fields left unset
// keep the defaults of NetSettings.
NetSettings Settings() {
  NetSettings s;
  s.host = "game.example";
  s.masterKey = "BENCHKEY";
  return s;
}

constexpr const char* kGuid = "00112233-4455-6677-8899-aabbccddeeff";

// Times BuildAddress alone: the request and the launch key are made once before the loop, so
// neither counts. BM_LaunchKey gives the cost of deriving the key.
void BM_SignedAddCoinAddress(benchmark::State& state) {
  GlobalInfo info;
  Log log;
  RequestContext ctx{info, log, {}, {}, {}};
  NetSettings s = Settings();
  std::string launchKey = net::LaunchKey(s.masterKey, kGuid);
  UserManager::AddCoin request(ctx, 50, 0);
  // DoNotOptimize keeps the compiler from dropping a result that nothing reads.
  for (auto _ : state) benchmark::DoNotOptimize(BuildAddress(request, s, launchKey, 123456));
  // Read after the loop, when iterations() is the final count; kIsRate divides it by the run's
  // time, giving requests per second.
  state.counters["requests"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SignedAddCoinAddress);

void BM_SignedGameEndAddress(benchmark::State& state) {
  GlobalInfo info;
  Log log;
  RequestContext ctx{info, log, {}, {}, {}};
  NetSettings s = Settings();
  std::string launchKey = net::LaunchKey(s.masterKey, kGuid);
  for (auto _ : state) {
    // Built anew in the loop, unlike the AddCoin request above, so this figure includes
    // constructing and destroying a GameEnd.
    Game::GameEnd request(ctx, {}, 1, 2, 0);
    benchmark::DoNotOptimize(BuildAddress(request, s, launchKey, 123456));
  }
  state.counters["requests"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SignedGameEndAddress);

void BM_LaunchKey(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(net::LaunchKey("BENCHKEY", kGuid));
}
BENCHMARK(BM_LaunchKey);

// Times one reply from text to filled request. A fresh GameEnd and NetIO are made on every pass,
// so no pass starts from fields an earlier one filled; the body text is built once, outside the
// timing.
void BM_FillGameEndReply(benchmark::State& state) {
  GlobalInfo info;
  Log log;
  RequestContext ctx{info, log, {}, {}, {}};
  const std::string body =
      R"({"coin_bonus": 0, "mis_id": 0, "levelBonus": 1, "rankBonus": 0, "rankBonusType": 0, "crown": 0,
          "level": 5, "rank": 2, "point": 120, "maxPoint": 900, "coin": 1500, "cash": 22, "rankName": "Learner",
          "cup_id": 0, "cash_bonus": 0})";
  for (auto _ : state) {
    Game::GameEnd request(ctx, {}, 1, 0, 0);
    NetIO nio("x", body, &log);
    benchmark::DoNotOptimize(request.Analysis(nio));
  }
}
BENCHMARK(BM_FillGameEndReply);

}  // namespace
}  // namespace pool
