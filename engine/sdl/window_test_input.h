#pragma once
// For tests of the real window: a mouse event at a layout point as SDL
// delivers it, the real pointer kept out, the GL driver kept loaded, and the
// colour drawn at a layout point of a read-back picture. A fixture that opens
// a window calls UseOnlyTestPointer and KeepGlDriverLoaded right after.

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

#include "engine/sdl/window_app.h"

namespace pool {

/// The mouse id the tests' own events carry.
constexpr Uint32 kTestMouse = 7;

/// Keeps the display's real pointer out of the test: when other windows open
/// and close on the same display (tests running side by side under one Xvfb),
/// the pointer crosses this window and SDL reports it as a motion to where
/// the real pointer stands. Only events carrying kTestMouse move the pointer
/// then. Call after the window is open: SDL forgets the filter when it shuts down.
inline void UseOnlyTestPointer() {
  SDL_SetEventFilter(
      [](void*, SDL_Event* e) -> int {
        switch (e->type) {
          case SDL_MOUSEMOTION: return e->motion.which == kTestMouse;
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP: return e->button.which == kTestMouse;
          case SDL_MOUSEWHEEL: return e->wheel.which == kTestMouse;
          default: return 1;
        }
      },
      nullptr);
}

/// Keeps the GL driver (Mesa's DRI modules) loaded until the process ends.
/// The driver is unloaded when the display closes; the leak checker at exit
/// then cannot name it, and its leaks could not be told from the game's.
/// Call while a window is open.
inline void KeepGlDriverLoaded() {
  std::vector<std::string> modules;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/dri/") != std::string::npos || name.find("libgallium") != std::string::npos)
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &modules);
  for (const std::string& m : modules) dlopen(m.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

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
    e.motion.which = kTestMouse;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = id;
    e.button.which = kTestMouse;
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
