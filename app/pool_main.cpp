// The game program. The window walks the game's road: the version gate, the
// boot scene "Splash", the lobby; --headless runs the same road without a
// window (tests, bots, machines without a display).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app/debug_script.h"
#include "app/game_boot.h"
#include "app/interface_languages.h"
#include "app/practice_start.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "core/log.h"
#include "engine/engine.h"
#include "engine/sdl/bitmap.h"
#include "engine/sdl/sound_player.h"
#include "engine/sdl/window_app.h"
#include "match/window/match_view.h"
#include "match/window/table_view.h"
#include "server/global_info.h"

namespace {

// The window's audio as the sound hub's output.
class SoundPlayerOutput : public pool::SoundOutput {
 public:
  explicit SoundPlayerOutput(pool::SoundPlayer& player) : player_(player) {}
  void Play(const std::string& clip, float volume) override { player_.Play(clip, volume); }
  void Stop(const std::string& clip) override { player_.Stop(clip); }
  void SetMasterVolume(float volume) override { player_.SetMasterVolume(volume); }
  float MasterVolume() const override { return player_.MasterVolume(); }

 private:
  pool::SoundPlayer& player_;
};

// The window opens on the lobby, whose Practice button opens the practice
// picker (8-ball or 9-ball against the computer at one of three levels).
// --practice goes straight into such a match, --hotseat into one two people
// play in turns at one screen (aim by tapping a ball or dragging around the
// cue ball, spin on the ball at the left, pull the bar at the right down and
// let go).
int RunWindow(pool::Engine& engine, const pool::PracticeStart& practice, bool hotSeat, const std::string& config) {
  pool::WindowApp app(engine);
  if (!app.Open({})) return -1;
  app.renderer()->SetTable(pool::TableShapeOfGame());
  pool::ForEachFlagPicture([&app](std::string_view name, int w, int h, const std::vector<uint8_t>& rgba) {
    pool::Bitmap flag(w, h);
    flag.pixels = rgba;
    app.renderer()->AddSprite(std::string(name), flag);
  });
  // The system opens checked addresses itself (the browser, the store, the
  // mail app), from the argument list, never through a command line.
  engine.Context<pool::ShellLinks>().openInSystem = [](const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
  };
  SoundPlayerOutput sounds(app.sounds());
  pool::AppAudio& audio = engine.Context<pool::AppAudio>();
  audio.output = &sounds;
  pool::ShotSettings settings;
  if (!hotSeat) {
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
  app.on_key = [&engine](int key, bool down) {
    if (down) pool::DeliverDebugKey(engine, key);
  };
  if (practice.practice || hotSeat) {
    pool::BootIntoLobby(engine, config);
    engine.LoadScene("Game0");
  } else {
    pool::BootIntoGame(engine, config);
  }
  int rc = app.Run();
  audio.output = nullptr;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false, hotSeat = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    if (std::strcmp(argv[i], "--hotseat") == 0) hotSeat = true;
  }
  const char* configVar = std::getenv("POOL_CONFIG");
  const std::string config = configVar != nullptr ? configVar : "";
  pool::Log log;
  const pool::PracticeStart practice = pool::ParsePracticeStart(std::vector<std::string>(argv + 1, argv + argc), &log);
  if (headless && practice.practice) {
    // A practice match against the computer, with a stand-in bot for the player.
    pool::PracticeMatchConfig match;
    match.nineBall = practice.nineBall;
    match.level = practice.level;
    match.seed = static_cast<uint64_t>(std::time(nullptr));
    std::printf("%s\n", pool::PracticeSummary(pool::PracticeMatch(match).Play()).c_str());
    return 0;
  }
  if (!headless) {
    pool::Engine engine(pool::GameEngineOptions(config));
    int rc = RunWindow(engine, practice, hotSeat, config);
    if (rc >= 0) return rc;
    log.Warning("pool: no window could be opened; running headless");
  }
  log.Info("pool: headless run");
  bool lobby = false;
  {
    // The road runs in real time, so the game server's answers arrive as they would on a device.
    pool::Engine engine(pool::GameEngineOptions(config));
    pool::BootIntoGame(engine, config);
    std::string scene;
    for (int frame = 0; frame < 50 * 15 && !lobby; ++frame) {
      engine.Step(0.02f);
      if (engine.activeSceneName() != scene) {
        scene = engine.activeSceneName();
        std::printf("pool: scene %s\n", scene.c_str());
      }
      lobby = scene == "MainLobby0";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::printf(lobby ? "pool: the road reached the lobby headless; --headless --practice plays a match against the "
                      "computer.\n"
                    : "pool: the road stopped before the lobby (see the log above).\n");
  return lobby ? 0 : 1;
}
