// Table physics: a break to rest, a step of a resting table, a masse preview, and
// the frame text. Counters say how much work each figure stands for.

#include <benchmark/benchmark.h>

#include "physics/frame_text.h"
#include "physics/step.h"
#include "physics/test_strike.h"

namespace pool {
namespace {

// Counts the contacts of a run from the event log (each contact is one record).
size_t Contacts(const BallEvents& events) {
  size_t n = 0;
  for (const BallEvent& e : events.GetEventList()) n += e._event != BALL_OUT;
  return n;
}

// A seeded eight-ball break simulated to rest. Goal: median under 1 ms on one core.
void BM_BreakToRest(benchmark::State& state) {
  const float force = static_cast<float>(state.range(0)) / 10;
  PhysicsContext rackCtx(TableSetup::EightBall(), 2024);
  Frame start(rackCtx, true);
  testing::Strike(start, {1, 0, 0.01f}, force);
  int frames = 0;
  size_t contacts = 0;
  for (auto _ : state) {
    PhysicsContext ctx(TableSetup::EightBall(), 2024);
    Frame end = SimulateToRest(ctx, start, &frames);
    benchmark::DoNotOptimize(end.Balls.data());
    contacts = Contacts(ctx.events);
  }
  state.counters["frames"] = frames;
  state.counters["contacts"] = static_cast<double>(contacts);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BreakToRest)->Arg(10)->Arg(13)->Unit(benchmark::kMicrosecond);

// One step of a racked table at rest (16 balls). Goal: under 2 microseconds.
void BM_RestingTableStep(benchmark::State& state) {
  PhysicsContext ctx(TableSetup::EightBall(), 7);
  Frame f(ctx, true);
  f.is_playing = true;
  for (auto _ : state) {
    Physics0::proceed_dt(ctx, f, 0, Frame::timeFrame);
    benchmark::DoNotOptimize(f.Balls.data());
  }
  state.counters["balls"] = static_cast<double>(f.Balls.size());
}
BENCHMARK(BM_RestingTableStep);

// The masse preview: 1000 steps of the cue ball alone with a steep, spinning stroke.
void BM_MassePreview1000Steps(benchmark::State& state) {
  PhysicsContext rackCtx(TableSetup::EightBall(), 3);
  Frame start(rackCtx, true);
  testing::Strike(start, {0.3f, 0, 0.95f}, 0.8f, 0.7f, -0.5f, true);
  size_t contacts = 0;
  for (auto _ : state) {
    PhysicsContext ctx(TableSetup::EightBall(), 3);
    Frame f = start;
    for (int k = 0; k < 1000; ++k) Physics0::proceed_dt(ctx, f, 0, Frame::timeFrame);
    benchmark::DoNotOptimize(f.Balls.data());
    contacts = Contacts(ctx.events);
  }
  state.counters["frames"] = 1000;
  state.counters["contacts"] = static_cast<double>(contacts);
}
BENCHMARK(BM_MassePreview1000Steps)->Unit(benchmark::kMicrosecond);

void BM_WriteFrameText(benchmark::State& state) {
  PhysicsContext ctx(TableSetup::EightBall(), 5);
  Frame f(ctx, true);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = f.GetString();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteFrameText);

void BM_ReadFrameText(benchmark::State& state) {
  PhysicsContext ctx(TableSetup::EightBall(), 5);
  Frame f(ctx, true);
  const std::string text = f.GetString();
  Frame into(ctx, true);
  for (auto _ : state) {
    bool ok = into.SetFrame(text);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadFrameText);

}  // namespace
}  // namespace pool

BENCHMARK_MAIN();
