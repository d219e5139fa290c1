#pragma once
// The window loop: SDL events into the engine (pointer and text into the UI
// tree, focus and minimise as the application's pause and resume, closing as
// quit), Engine::Step at 50 frames a second, then the table and the UI drawn
// when the picture changed (an idle screen is left as it stands).
//
//   Engine engine;
//   WindowApp app(engine);
//   if (!app.Open({})) ...;              // no display: run headless instead
//   app.renderer()->SetTable(...);       // once; looks can change any time
//   return app.Run();                    // until the window is closed
//
// Game code reaches the picture through engine.Context<WorldView>() (balls,
// cue, lines, particles, camera) and the pointer through
// engine.Context<UiEventSystem>().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/sdl/bitmap.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sound_player.h"
#include "engine/sdl/ui_painter.h"
#include "engine/sdl/window.h"
#include "engine/view/world_view.h"

namespace pool {

class Engine;

class WindowApp {
 public:
  explicit WindowApp(Engine& engine);
  ~WindowApp();

  /// Opens the window, the renderer and the sound device (a missing sound
  /// device is only logged). False when there is no window to be had.
  bool Open(const WindowOptions& options);

  Window* window() { return window_.get(); }
  Renderer* renderer() { return renderer_.get(); }
  SoundPlayer& sounds() { return sounds_; }
  WorldView& view();

  /// Handles waiting events, steps the engine by dt and draws the frame when
  /// its picture differs from the one on screen (the last picture stays).
  void RunFrame(float dt);
  /// Handles waiting events only.
  void PumpEvents();
  /// Draws the current state (scene and UI) into the back buffer, without swapping.
  void Draw();
  /// Draws and swaps only when the picture would differ from the last one
  /// shown (or the window lost it); true when a frame was drawn.
  bool DrawIfChanged();
  /// Frames drawn and swapped by RunFrame since the window opened.
  int64_t FramesDrawn() const { return frames_drawn_; }
  /// The loop: frames at the engine's target rate until the window closes. Returns 0.
  int Run();
  void RequestQuit() { quit_ = true; }

  /// The picture of the last drawn frame; call between Draw and the swap, or
  /// use SaveScreenshot which draws afresh.
  Bitmap ReadPixels() const;
  /// Draws the current state and writes it as a PNG.
  bool SaveScreenshot(const std::string& path);

  /// Called before each frame is drawn (after the engine's step).
  std::function<void()> before_draw;
  /// Every key press and release (SDL key codes), after the UI has seen it.
  std::function<void(int key, bool down)> on_key;

 private:
  /// Makes the table pictures of a changed table look; true when it changed.
  bool ApplyTableLook();
  /// Uploads the game's new or changed pictures (engine/ui/pictures.h) and
  /// releases the textures of dropped ones.
  void SyncPictures();
  void OnKey(const KeyEvent& e);
  Engine& engine_;
  Log& log_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<FontMetrics> metrics_;
  SoundPlayer sounds_;
  bool quit_ = false;
  bool text_input_ = false;
  float time_ = 0;
  // What the picture on screen records, the next frame's record, and whether
  // the screen must be drawn again whatever the record says.
  std::vector<float> shown_, composed_;
  bool redraw_ = true;
  int64_t frames_drawn_ = 0;
  // The version of each picture the renderer holds.
  std::map<std::string, uint64_t> uploaded_pictures_;
};

}  // namespace pool
