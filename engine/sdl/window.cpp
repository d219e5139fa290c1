/*
 * Owns an SDL window with its OpenGL context and stands between SDL and the rest of the program.
 * PollEvents drains SDL's queue through HandleEvent, which converts each event and passes it to
 * whichever handlers are set. Pointer positions go through WindowToLayout, so handlers see layout
 * coordinates whatever the window size or pixel density. The pause, quit and pointer state kept
 * here filters out repeated changes and pairs presses with releases.
 */
#include "engine/sdl/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pool {

// Settles on a video driver first, then tries the kinds of OpenGL context in turn. A failure is
// logged and returned as null.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, Log& log) {
  // With a display named, a busy X server can refuse the connection for a
  // moment and SDL then falls back to its offscreen driver: try again a few times.
  const char* display = std::getenv("DISPLAY");
  std::string name;
  for (int attempt = 0;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log.Error(std::string("window: no video: ") + SDL_GetError());
      return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    name = driver ? driver : "";
    bool fallback = name == "offscreen" || name == "dummy";
    // Trying again makes sense only when a display is named and SDL still chose a fallback driver.
    // The limit gives five attempts with four waits, about one second in all.
    if (!fallback || !display || !*display || attempt >= 4) break;
    log.Warning("window: the display " + std::string(display) + " did not answer; trying again");
    // Video must be shut down before the next attempt; another init on a running subsystem would
    // only raise its count and keep the fallback driver.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Delay(250);
  }
  if (!options.allow_offscreen && (name == "offscreen" || name == "dummy")) {
    log.Error("window: no display to open a window on (video driver " + name + ")");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<Window> win(new Window(log));
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  // Desktop OpenGL is preferred, with OpenGL ES as the second choice.
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  for (const Attempt& a : attempts) {
    // Clears what the previous attempt set. The attributes have to be in place before the window
    // is created, because they influence its pixel format.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    win->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!win->window_) continue;
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (win->context_) {
      win->gles_ = a.gles;
      break;
    }
    // A window made for one kind of context may not suit the next, so it is replaced. The pointer
    // is cleared so that the destructor does not destroy it a second time.
    SDL_DestroyWindow(win->window_);
    win->window_ = nullptr;
  }
  if (!win->window_ || !win->context_) {
    log.Error(std::string("window: no OpenGL 3.3 or OpenGL ES 3 context: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The glGetString calls below need a current context.
  SDL_GL_MakeCurrent(win->window_, win->context_);
  SDL_GL_SetSwapInterval(0);  // the loop paces itself at 50 frames a second
  log.Info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // SDL may start with text input switched on; from here on text events wait for StartTextInput.
  SDL_StopTextInput();
  return win;
}

Window::~Window() {
  // The context goes before its window, and both before the video subsystem they depend on.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }

PixelRect Window::Viewport() const {
  int w = 0, h = 0;
  DrawableSize(&w, &h);
  return LayoutViewport(w, h);
}

// Window y runs down from the top and layout y runs up, hence wh - y. In a 1280 by 720 window with
// a 2560 by 1440 drawable, the point (640, 180) becomes pixel (1280, 1080) before the viewport is
// taken off. Points outside the viewport give coordinates outside the layout, as nothing is
// clamped. A window without size gives the origin.
Vec2 Window::WindowToLayout(int x, int y) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  DrawableSize(&dw, &dh);
  if (ww <= 0 || wh <= 0) return {};
  // Window points to drawable pixels (they differ on high-density screens).
  float px = x * static_cast<float>(dw) / ww, py = (wh - y) * static_cast<float>(dh) / wh;
  PixelRect v = LayoutViewport(dw, dh);
  if (v.width <= 0) return {};
  return {(px - v.x) * kLayoutWidth / v.width, (py - v.y) * kLayoutHeight / v.height};
}

// The inverse of WindowToLayout, rounded to the nearest whole window point.
void Window::LayoutToWindow(Vec2 p, int* x, int* y) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  DrawableSize(&dw, &dh);
  PixelRect v = LayoutViewport(dw, dh);
  float px = v.x + p.x * v.width / kLayoutWidth, py = v.y + p.y * v.height / kLayoutHeight;
  *x = dw > 0 ? static_cast<int>(std::lround(px * ww / dw)) : 0;
  *y = dh > 0 ? static_cast<int>(std::lround(wh - py * wh / dh)) : 0;
}

void Window::SetSize(int w, int h) { SDL_SetWindowSize(window_, w, h); }

void Window::StartTextInput(bool on) {
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

// Reads the frame being drawn, so call it before Swap, which leaves the back buffer undefined. A
// drawable without size returns the bitmap before any OpenGL call.
Bitmap Window::ReadPixels() const {
  int w = 0, h = 0;
  DrawableSize(&w, &h);
  Bitmap img(w, h);
  if (w <= 0 || h <= 0) return img;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  img.FlipVertically();  // OpenGL rows start at the bottom
  // Blending can leave partial alpha in the frame, which would make a saved picture see-through.
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

void Window::SetPaused(bool paused) {
  // Only a real change reaches the handlers: losing focus and then being minimised calls on_pause
  // once.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused && handlers_.on_pause) handlers_.on_pause();
  if (!paused && handlers_.on_resume) handlers_.on_resume();
}

void Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::HandleEvent(const SDL_Event& e) {
  auto pointer = [this](PointerPhase phase, int x, int y) {
    Vec2 p = WindowToLayout(x, y);
    PointerEvent ev;
    ev.phase = phase;
    ev.position = p;
    // A press starts with no movement, because a new touch can land far from the last known
    // position and would otherwise look like a jump.
    ev.delta = phase == PointerPhase::Press ? Vec2{} : Vec2{p.x - last_pointer_.x, p.y - last_pointer_.y};
    last_pointer_ = p;
    if (phase == PointerPhase::Press) pointer_down_ = true;
    if (phase == PointerPhase::Release) pointer_down_ = false;
    // Taken after the update above, so a press reports down as true and a release as false.
    ev.down = pointer_down_;
    if (handlers_.on_pointer) handlers_.on_pointer(ev);
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      if (handlers_.on_quit) handlers_.on_quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // SDL also posts SDL_QUIT when its last window closes, so on_quit can run twice for one
          // close.
          quit_ = true;
          if (handlers_.on_quit) handlers_.on_quit();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetPaused(false);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          SetPaused(false);
          if (handlers_.on_expose) handlers_.on_expose();
          break;
        // After any of these the old picture may be gone or the wrong size, so a redraw is
        // requested.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (handlers_.on_expose) handlers_.on_expose();
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      // A phone may have dropped the picture while the app was away.
      if (handlers_.on_expose) handlers_.on_expose();
      break;
    // Touch arrives as mouse events too (SDL's default), so the mouse is the
    // one primary pointer for both.
    case SDL_MOUSEBUTTONDOWN:
      // A press is ignored while the pointer is already down, and a release while it is up, so
      // handlers see them strictly in pairs.
      if (e.button.button == SDL_BUTTON_LEFT && !pointer_down_) pointer(PointerPhase::Press, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && pointer_down_) pointer(PointerPhase::Release, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      // Moves are sent with the button up as well; ev.down tells a drag from a hover.
      pointer(PointerPhase::Move, e.motion.x, e.motion.y);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key repeats as further SDL_KEYDOWN events, which arrive here as more presses.
      if (handlers_.on_key) handlers_.on_key({static_cast<int>(e.key.keysym.sym), e.type == SDL_KEYDOWN});
      break;
    case SDL_TEXTINPUT:
      // The text is UTF-8 and may hold more than one character.
      if (handlers_.on_text) handlers_.on_text(e.text.text);
      break;
    default:
      break;
  }
}

}  // namespace pool
