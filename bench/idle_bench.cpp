// The idle lobby in the real window: the game program's window, table looks
// and match scene, booted into the lobby against a game server on loopback and
// logged in as a guest, then left alone for a few seconds (POOL_BENCH_SECONDS
// overrides) at the window's own pace of 50 frames a second. Reports the
// process's CPU time as a share of one core and the frames actually drawn.
//
//   /0  the baseline: every frame drawn and swapped, the table under the lobby
//   /1  the window as it runs: the table only where a scene shows it, and a
//       frame drawn only when its picture changed (ratio_to_baseline: CPU
//       share over the baseline's)
//
// Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "match/window/match_view.h"
#include "match/window/table_view.h"
#include "poolserver/http_server.h"

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double baseline_cpu_percent = 0;

void BM_IdleLobby(benchmark::State& state) {
  const bool baseline = state.range(0) == 0;
  double seconds = 4;
  if (const char* env = std::getenv("POOL_BENCH_SECONDS")) seconds = std::atof(env);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path dir = fs::temp_directory_path() / ("pool_idle_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "server");
  // The folder goes on every way out, the early ones included.
  struct RemoveAtEnd {
    fs::path dir;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  pool::Log serverLog;
  serverLog.SetLevel(pool::LogLevel::Error);
  pool::poolserver::Settings settings;
  settings.host = "127.0.0.1";
  settings.port = 0;
  settings.data_dir = (dir / "server").string();
  settings.master_key = "IDLEBENCH123";
  settings.pbkdf2_iterations = 1000;
  settings.threads = 2;
  auto server = std::make_unique<pool::poolserver::GameServer>(settings, serverLog);
  const int port = server->Start();
  if (port <= 0) {
    state.SkipWithError("cannot listen on loopback");
    return;
  }
  const std::string config = (dir / "pool.conf").string();
  std::ofstream(config) << "master_key = " << settings.master_key
                        << "\nserver_scheme = http\nserver_host = 127.0.0.1\nserver_port = " << port << "\n";

  {
    pool::Engine engine(pool::GameEngineOptions(config));
    engine.log().SetSink([](pool::LogLevel, const std::string&) {});
    pool::WindowApp app(engine);
    pool::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    if (!app.Open(options)) {
      state.SkipWithError("no window (run under Xvfb)");
      return;
    }
    // As the game program sets the window up.
    app.renderer()->SetTable(pool::TableShapeOfGame());
    pool::RegisterWindowMatchScene(engine, pool::ShotSettings{}, {});
    if (!pool::BootIntoLobby(engine, config)) {
      state.SkipWithError("the lobby did not boot");
      return;
    }
    auto frame = [&] {
      if (!baseline) {
        app.RunFrame(0.02f);
        return;
      }
      // The window as it was: the table under the lobby, every frame drawn.
      app.view().scene.show_table = true;
      app.PumpEvents();
      engine.Step(0.02f);
      engine.Context<pool::UiEventSystem>().EndFrame();
      app.Draw();
      app.window()->Swap();
    };
    auto runUntil = [&](const std::function<bool()>& done) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (!done() && std::chrono::steady_clock::now() < until) {
        frame();
        SDL_Delay(5);
      }
      return done();
    };
    // The first lobby signs in again without a tap (its first frames wire the
    // buttons and start that); with no earlier sign-in the login view comes back.
    for (int i = 0; i < 5; ++i) frame();
    auto guest = [&] { return engine.Find("PlayAsGuest") ? engine.Find("PlayAsGuest")->Get<pool::Button>() : nullptr; };
    if (!runUntil([&] { return engine.Find("MMLogin") != nullptr && guest() && guest()->IsInteractable(); })) {
      state.SkipWithError("the login view never came");
      return;
    }
    guest()->onClick.Invoke();
    if (!runUntil([&] { return pool::GameManager::statics(engine).loggedIn; })) {
      pool::SceneObject* message = engine.Find("Message");
      state.SkipWithError(("the guest login failed: " +
                           (message && message->Get<pool::Text>() ? message->Get<pool::Text>()->text : "no answer"))
                              .c_str());
      return;
    }
    // The lobby's entrance (popups growing in, balances counting) is over.
    for (int i = 0; i < 150; ++i) frame();

    double cpu = 0, wall = 0;
    int64_t frames = 0, drawn = 0;
    for (auto _ : state) {
      const int64_t drawnBefore = app.FramesDrawn();
      const double cpu0 = CpuSeconds();
      const auto t0 = std::chrono::steady_clock::now();
      auto next = t0;
      while (std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(seconds)) {
        frame();
        ++frames;
        if (baseline) ++drawn;
        // The window loop's pace: the rest of each 20 ms asleep.
        next += std::chrono::milliseconds(20);
        const auto now = std::chrono::steady_clock::now();
        if (next > now) SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(next - now).count()));
      }
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      cpu += CpuSeconds() - cpu0;
      if (!baseline) drawn += app.FramesDrawn() - drawnBefore;
      state.SetIterationTime(wall);
    }
    const double percent = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["cpu_percent_of_one_core"] = percent;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_drawn"] = static_cast<double>(drawn);
    if (baseline) baseline_cpu_percent = percent;
    else if (baseline_cpu_percent > 0) state.counters["ratio_to_baseline"] = percent / baseline_cpu_percent;
  }
  server->Stop();
  server.reset();
}
BENCHMARK(BM_IdleLobby)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
