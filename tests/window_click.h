#pragma once
// A left click at a layout point of the real window, as the mouse sends it:
// a press, one frame, a release, one frame; and a drag with the button held.

#include <SDL.h>

#include <functional>

#include "engine/sdl/window_app.h"
#include "engine/sdl/window_test_input.h"

namespace pool {

inline void ClickInWindow(WindowApp& app, Vec2 layout, const std::function<void()>& frame) {
  SDL_Event press = MouseEventAt(app, SDL_MOUSEBUTTONDOWN, layout);
  app.window()->HandleEvent(press);
  frame();
  SDL_Event release = MouseEventAt(app, SDL_MOUSEBUTTONUP, layout);
  app.window()->HandleEvent(release);
  frame();
}

/// A press at `from`, four moves with a frame each toward `to`, a release there.
inline void DragInWindow(WindowApp& app, Vec2 from, Vec2 to, const std::function<void()>& frame) {
  SDL_Event press = MouseEventAt(app, SDL_MOUSEBUTTONDOWN, from);
  app.window()->HandleEvent(press);
  frame();
  for (int i = 1; i <= 4; ++i) {
    SDL_Event move = MouseEventAt(app, SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / 4));
    app.window()->HandleEvent(move);
    frame();
  }
  SDL_Event release = MouseEventAt(app, SDL_MOUSEBUTTONUP, to);
  app.window()->HandleEvent(release);
  frame();
}

}  // namespace pool
