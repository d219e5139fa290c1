#pragma once
// For tests of the real window: a mouse event at a layout point as SDL
// delivers it, and the colour drawn at a layout point of a read-back picture.

#include <SDL.h>

#include "engine/sdl/window_app.h"

namespace pool {

/// A left-button press or release, or a motion with the button held, at
/// `layout` (origin bottom left) in the app's window.
inline SDL_Event MouseEventAt(WindowApp& app, Uint32 type, Vec2 layout) {
  int x = 0, y = 0;
  app.window()->LayoutToWindow({layout.x, layout.y}, &x, &y);
  SDL_Event e{};
  e.type = type;
  const Uint32 id = SDL_GetWindowID(app.window()->sdl());
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

/// The colour at `layout` of a picture read back from the app's window.
inline Rgba PixelAtLayout(WindowApp& app, const Bitmap& picture, Vec2 layout) {
  const PixelRect v = app.renderer()->viewport();
  const int x = static_cast<int>(v.x + layout.x * v.width / kLayoutWidth);
  const int y = picture.height - 1 - static_cast<int>(v.y + layout.y * v.height / kLayoutHeight);
  return picture.At(x, y);
}

}  // namespace pool
