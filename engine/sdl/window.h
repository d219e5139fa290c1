#pragma once
// The SDL2 window with its OpenGL context, and its events turned into what the
// game understands: the primary pointer in layout coordinates, keys and typed
// text, the application's pause and resume, and quitting.

#include <functional>
#include <memory>
#include <string>

#include "core/log.h"
#include "engine/sdl/bitmap.h"
#include "engine/view/layout.h"
#include "engine/view/math3d.h"

struct SDL_Window;
union SDL_Event;

namespace pool {

enum class PointerPhase { Press, Move, Release };

/// The one primary pointer (left mouse button or first finger), in layout
/// coordinates (origin bottom left, y up).
struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  Vec2 position;
  Vec2 delta;
  bool down = false;  // the button or finger is held after this event
};

struct KeyEvent {
  int key = 0;  // SDL key code
  bool down = true;
};

struct WindowOptions {
  std::string title = "Corvello Pool";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool hidden = false;
  /// Accept SDL's offscreen driver (no display at all); off for a window a
  /// person is meant to see.
  bool allow_offscreen = false;
};

class Window {
 public:
  struct Handlers {
    std::function<void()> on_pause;   // focus lost or minimised
    std::function<void()> on_resume;  // focus back or restored
    std::function<void()> on_quit;    // the window was closed
    std::function<void(const PointerEvent&)> on_pointer;
    std::function<void(const KeyEvent&)> on_key;
    std::function<void(const std::string&)> on_text;  // UTF-8 typed text
    std::function<void()> on_expose;  // the picture on screen was lost (shown, uncovered, resized)
  };

  /// Opens the window with an OpenGL 3.3 core context (OpenGL ES 3.0 where
  /// that is all there is); null, with a log line, when neither can be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, Log& log);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Handlers& handlers() { return handlers_; }
  /// Handles every waiting event.
  void PollEvents();
  /// Handles one event (the loop and tests feed synthetic ones through here too).
  void HandleEvent(const SDL_Event& event);

  bool QuitRequested() const { return quit_; }
  bool Paused() const { return paused_; }
  bool IsGles() const { return gles_; }

  void DrawableSize(int* w, int* h) const;
  PixelRect Viewport() const;
  /// A window point (SDL coordinates: top left origin, y down) in layout coordinates.
  Vec2 WindowToLayout(int x, int y) const;
  /// A layout point as SDL window coordinates.
  void LayoutToWindow(Vec2 p, int* x, int* y) const;

  void SetSize(int w, int h);
  void StartTextInput(bool on);
  void Swap();
  /// The pixels of the back buffer now (call after drawing, before Swap).
  Bitmap ReadPixels() const;
  SDL_Window* sdl() const { return window_; }

 private:
  Window(Log& log) : log_(log) {}
  void SetPaused(bool paused);

  Log& log_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool quit_ = false;
  bool paused_ = false;
  bool pointer_down_ = false;
  Vec2 last_pointer_;
  Handlers handlers_;
};

}  // namespace pool
