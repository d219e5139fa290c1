// The game program. The window opens on a match table; --headless runs
// without a window (tests, bots, machines without a display).
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/sound_output.h"
#include "app/sound_player_output.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/table_rack.h"
#include "engine/sdl/window_app.h"
#include "server/global_info.h"
#include "shot/practice_start.h"
#include "shot/window/match_view.h"

namespace {

// The window on a match table: two people take turns at one screen, or with
// --practice one plays the computer (aim by tapping a ball or dragging around
// the cue ball, spin on the ball at the left, pull the bar at the right down
// and let go).
int RunWindow(pool::Engine& engine, const pool::PracticeStart& practice) {
  pool::WindowApp app(engine);
  if (!app.Open({})) return -1;
  app.renderer()->SetTable(pool::TableShapeOfGame());
  pool::SoundPlayerOutput sounds(app.sounds());
  pool::AppAudio& audio = engine.Context<pool::AppAudio>();
  audio.output = &sounds;
  pool::ShotSettings settings;
  if (practice.practice) {
    // Against the computer: the practice picker's choice, guides on.
    settings.setup = practice.nineBall ? pool::TableSetup::NineBall() : pool::TableSetup::EightBall();
    settings.computerOpponent = true;
    settings.computer = {practice.level, false};
    engine.Context<pool::GlobalInfo>().showGuideLines = true;
  } else {
    settings.hotSeat = true;
  }
  pool::RegisterWindowMatchScene(engine, settings,
                                 [&app](const std::string& sound, float volume) { app.sounds().Play(sound, volume); });
  engine.LoadScene("Game0");
  int rc = app.Run();
  audio.output = nullptr;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  pool::Log log;
  const pool::PracticeStart practice = pool::ParsePracticeStart(std::vector<std::string>(argv + 1, argv + argc), &log);
  if (headless && practice.practice) {
    // A practice match against the computer, with a stand-in bot for the player.
    pool::PracticeMatchConfig config;
    config.nineBall = practice.nineBall;
    config.level = practice.level;
    config.seed = static_cast<uint64_t>(std::time(nullptr));
    std::printf("%s\n", pool::PracticeSummary(pool::PracticeMatch(config).Play()).c_str());
    return 0;
  }
  if (!headless) {
    pool::Engine engine;
    int rc = RunWindow(engine, practice);
    if (rc >= 0) return rc;
    log.Warning("pool: no window could be opened; running headless");
  }
  log.Info("pool: headless run");
  std::printf("pool: the match and the menus are still being built; nothing to play headless yet.\n");
  return 0;
}
