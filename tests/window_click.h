#pragma once
// A left click at a layout point of the real window, as the mouse sends it:
// a press, one frame, a release, one frame.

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

}  // namespace pool
