#pragma once
// A left click at a layout point of the real window, as the mouse sends it:
// a press, one frame, a release, one frame.

#include <SDL.h>

#include <functional>

#include "engine/sdl/window_app.h"

namespace pool {

inline void ClickInWindow(WindowApp& app, Vec2 layout, const std::function<void()>& frame) {
  int wx = 0, wy = 0;
  app.window()->LayoutToWindow({layout.x, layout.y}, &wx, &wy);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = wx;
  e.button.y = wy;
  app.window()->HandleEvent(e);
  frame();
  e.type = SDL_MOUSEBUTTONUP;
  app.window()->HandleEvent(e);
  frame();
}

}  // namespace pool
