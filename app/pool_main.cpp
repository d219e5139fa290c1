// The game program. Until the match road exists the window shows a racked
// table; --headless runs without a window (tests, bots, machines without a
// display).
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "app/sound_output.h"
#include "app/sound_player_output.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/table_rack.h"
#include "engine/sdl/window_app.h"

namespace {

// The window on a racked eight-ball table; C switches between the 3D view and
// the top-down match camera.
int RunWindow(pool::Engine& engine) {
  pool::WindowApp app(engine);
  if (!app.Open({})) return -1;
  app.renderer()->SetTable(pool::TableShapeOfGame());
  pool::WorldView& view = app.view();
  view.scene.balls = pool::RackedBallViews(pool::RackGame::EightBall, SDL_GetPerformanceCounter());
  view.scene.cue.visible = true;
  view.scene.cue.tip = {-8.628126f - 0.9f, 0.15f, 0};
  view.scene.cue.direction = pool::gfx::Normalize({-1, 0.1f, 0});
  view.camera = pool::Camera::Perspective3D();
  app.on_key = [&view](int key, bool down) {
    if (down && key == SDLK_c)
      view.camera = view.camera.kind == pool::Camera::Kind::Perspective ? pool::Camera::TopDown()
                                                                        : pool::Camera::Perspective3D();
  };
  pool::SoundPlayerOutput sounds(app.sounds());
  pool::AppAudio& audio = engine.Context<pool::AppAudio>();
  audio.output = &sounds;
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
  if (!headless) {
    pool::Engine engine;
    int rc = RunWindow(engine);
    if (rc >= 0) return rc;
    log.Warning("pool: no window could be opened; running headless");
  }
  log.Info("pool: headless run");
  std::printf("pool: the match and the menus are still being built; nothing to play headless yet.\n");
  return 0;
}
