// The computer's shot choice: one position after a break, and every position
// the computer faced in a whole practice match, with the median of the match.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "match/practice_match.h"
#include "physics/step.h"
#include "physics/test_strike.h"
#include "rules/ai_player.h"

namespace pool {
namespace {

struct Position {
  Frame frame;
  AIShotInput in;
};

std::vector<Position> MatchPositions(bool nineBall) {
  PracticeMatchConfig config;
  config.nineBall = nineBall;
  config.level = AI_LEVEL::MEDIUM_LEVEL;
  config.seed = 12;
  PracticeMatch match(config);
  std::vector<Position> positions;
  match.onComputerTurn = [&](const Frame& f, const AIShotInput& in) { positions.push_back({f, in}); };
  match.Play();
  return positions;
}

// A racked table broken at full power: the open table with every ball a candidate.
void BM_ShotChoiceAfterBreak(benchmark::State& state) {
  PhysicsContext ctx(TableSetup::EightBall(), 2024);
  Frame start(ctx, true);
  testing::Strike(start, {1, 0, 0.01f}, 1.0f);
  const Frame table = SimulateToRest(ctx, start);
  AIPlayer ai(1);
  for (auto _ : state) {
    AIPlayer::StrikeBall s = ai.ai_get_stroke_dir_8ball(table, {});
    benchmark::DoNotOptimize(s);
  }
  state.counters["balls"] = static_cast<double>(table.Balls_in_game(ctx, BALL_ANY));
}
BENCHMARK(BM_ShotChoiceAfterBreak)->Unit(benchmark::kMicrosecond);

// Every position the computer met in one seeded match; the median choice time
// of the match is a counter (microseconds).
void BM_ShotChoiceOverAMatch(benchmark::State& state) {
  const std::vector<Position> positions = MatchPositions(state.range(0) != 0);
  AIPlayer ai(1);
  std::vector<double> micros(positions.size(), 0);
  for (auto _ : state) {
    for (size_t i = 0; i < positions.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      AIPlayer::StrikeBall s = ai.ai_get_stroke_dir_8ball(positions[i].frame, positions[i].in);
      benchmark::DoNotOptimize(s);
      const auto t1 = std::chrono::steady_clock::now();
      micros[i] = std::chrono::duration<double, std::micro>(t1 - t0).count();
    }
  }
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["median_us"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  state.counters["max_us"] = sorted.empty() ? 0 : sorted.back();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(positions.size()));
}
BENCHMARK(BM_ShotChoiceOverAMatch)->Arg(0)->Arg(1)->ArgName("nineBall")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pool

BENCHMARK_MAIN();
