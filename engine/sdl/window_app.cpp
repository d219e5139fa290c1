/*
 * Ties the SDL window, the renderer, the sounds and the engine into one frame loop. Open wires the
 * window's handlers, so input that PumpEvents polls lands in the UI event system before the engine
 * steps. DrawIfChanged then records the frame as a list of floats and compares it with the record
 * of the frame on screen; redraw_ overrides a match. Uploaded pictures and the table look are
 * tracked as well, so textures are made again only after a change.
 */
#include "engine/sdl/window_app.h"

#include <SDL.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/sdl/textures.h"
#include "engine/ui/pictures.h"
#include "engine/view/table_look.h"
#include "engine/ui/event_system.h"

namespace pool {

namespace {

// The look the renderer's table pictures were last made from.
struct DrawnTableLook {
  // ApplyTableLook compares the wanted look with this one and overwrites it once the new textures
  // are set.
  TableLookView look;
};

// A swatch repeated over a picture of the given side.
Bitmap Tiled(const RgbaPicture& swatch, int side) {
  // The remainder wraps the swatch: with a width of 100, column 130 of the output reads column 30.
  // Alpha is forced to 255, so the result is opaque.
  Bitmap out(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const uint8_t* px = &swatch.rgba[(static_cast<size_t>(y % swatch.height) * swatch.width + x % swatch.width) * 4];
      out.Set(x, y, {px[0], px[1], px[2], 255});
    }
  return out;
}

// Lays a picture (stretched to the cloth) over the cloth by its alpha.
void LayOver(Bitmap& cloth, const RgbaPicture& pattern) {
  for (int y = 0; y < cloth.height; ++y)
    for (int x = 0; x < cloth.width; ++x) {
      // Nearest pixel scaling, rounded down, so the index stays inside the pattern: for a 64 wide
      // pattern on a 256 wide cloth, x = 255 gives 63.
      const int px = x * pattern.width / cloth.width, py = y * pattern.height / cloth.height;
      const uint8_t* p = &pattern.rgba[(static_cast<size_t>(py) * pattern.width + px) * 4];
      // The pattern's alpha becomes the blend weight, so 0 leaves the cloth as it was and 255
      // replaces it.
      cloth.Blend(x, y, {p[0], p[1], p[2], 255}, p[3] / 255.0f);
    }
}

// Unlike Tiled, this keeps the picture's own size and alpha.
Bitmap AsBitmap(const RgbaPicture& picture) {
  Bitmap out;
  out.width = picture.width;
  out.height = picture.height;
  out.pixels = picture.rgba;
  return out;
}

}  // namespace

WindowApp::WindowApp(Engine& engine) : engine_(engine), log_(engine.log()), sounds_(engine.log()) {}

WindowApp::~WindowApp() {
  UiEventSystem& ui = engine_.Context<UiEventSystem>();
  // The UI holds a plain pointer to metrics_, so it is cleared before the metrics and the renderer
  // they were built on go away.
  ui.SetMetrics(nullptr);
  sounds_.Close();
  renderer_.reset();  // GL objects go while the context still exists
  window_.reset();
}

WorldView& WindowApp::view() { return engine_.Context<WorldView>(); }

bool WindowApp::Open(const WindowOptions& options) {
  window_ = Window::Open(options, log_);
  if (!window_) return false;
  renderer_ = Renderer::Create(log_, window_->IsGles());
  if (!renderer_) {
    // Without a renderer the window is dropped too, so a failed Open leaves both pointers null and
    // the drawing methods return early.
    window_.reset();
    return false;
  }
  metrics_ = std::make_unique<FontMetrics>(*renderer_);
  UiEventSystem& ui = engine_.Context<UiEventSystem>();
  ui.SetMetrics(metrics_.get());
  sounds_.AddGeneratedClips();
  sounds_.Open();

  Window::Handlers& h = window_->handlers();
  // Focus is taken away before the pause, and the resume handler undoes the two in reverse order.
  h.on_pause = [this] {
    engine_.Focus(false);
    engine_.Pause(true);
  };
  h.on_resume = [this] {
    engine_.Pause(false);
    engine_.Focus(true);
  };
  h.on_quit = [this] { quit_ = true; };
  h.on_pointer = [this](const PointerEvent& e) {
    UiEventSystem& ui = engine_.Context<UiEventSystem>();
    Vec2 p{e.position.x, e.position.y};
    switch (e.phase) {
      case PointerPhase::Press: ui.PointerDown(p); break;
      case PointerPhase::Move: ui.PointerMove(p); break;
      case PointerPhase::Release: ui.PointerUp(p); break;
    }
  };
  h.on_text = [this](const std::string& t) { engine_.Context<UiEventSystem>().TypeText(t); };
  h.on_key = [this](const KeyEvent& e) { OnKey(e); };
  h.on_expose = [this] { redraw_ = true; };
  engine_.SetTargetFrameRate(50);
  return true;
}

void WindowApp::OnKey(const KeyEvent& e) {
  // The hook runs before the UI gets the key and also sees releases; the UI below gets presses
  // only.
  if (on_key) on_key(e.key, e.down);
  if (!e.down) return;
  UiEventSystem& ui = engine_.Context<UiEventSystem>();
  switch (e.key) {
    case SDLK_BACKSPACE: ui.PressKey(InputField::Key::Backspace); break;
    case SDLK_DELETE: ui.PressKey(InputField::Key::Delete); break;
    case SDLK_LEFT: ui.PressKey(InputField::Key::Left); break;
    case SDLK_RIGHT: ui.PressKey(InputField::Key::Right); break;
    case SDLK_HOME: ui.PressKey(InputField::Key::Home); break;
    case SDLK_END: ui.PressKey(InputField::Key::End); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: ui.PressKey(InputField::Key::Submit); break;
    case SDLK_F12: {
      // A picture of the screen for a bug report, beside the program.
      std::string path = "pool-screenshot-" + std::to_string(SDL_GetTicks()) + ".png";
      // The name carries SDL's millisecond tick count, so a shot at tick 83500 becomes
      // pool-screenshot-83500.png.
      if (SaveScreenshot(path)) log_.Info("window: screenshot written to " + path);
      break;
    }
    case SDLK_TAB: ui.NoteKey(UiEventSystem::KeyPress::Tab); break;
    case SDLK_UP: ui.NoteKey(UiEventSystem::KeyPress::Up); break;
    case SDLK_DOWN: ui.NoteKey(UiEventSystem::KeyPress::Down); break;
    case SDLK_f: ui.NoteKey(UiEventSystem::KeyPress::F); break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: ui.NoteKey(UiEventSystem::KeyPress::Back); break;
    default: break;
  }
}

void WindowApp::PumpEvents() {
  if (!window_) return;
  window_->PollEvents();
  if (window_->QuitRequested()) quit_ = true;
  // The on-screen keyboard (and SDL's text events) only while a field is edited.
  bool editing = engine_.Context<UiEventSystem>().FocusedField() != nullptr;
  // SDL is told only when the editing state flips, not on each pump.
  if (editing != text_input_) {
    text_input_ = editing;
    window_->StartTextInput(editing);
  }
}

void WindowApp::Draw() {
  if (!window_ || !renderer_) return;
  int w = 0, h = 0;
  window_->DrawableSize(&w, &h);
  renderer_->BeginFrame(w, h);
  WorldView& v = view();
  // Pictures and table textures are brought up to date before anything is drawn with them.
  SyncPictures();
  ApplyTableLook();
  renderer_->DrawScene(v.camera, v.scene);
  PaintUi(engine_, *renderer_, time_);
}

bool WindowApp::ApplyTableLook() {
  const TableLookView& look = engine_.Context<TableLookView>();
  TableLookView& drawn = engine_.Context<DrawnTableLook>().look;
  if (look == drawn) return false;
  // The pictures are made again only when the look changes (a match start).
  const bool patternRead = look.patternPicture && look.patternPicture->Valid();
  // A valid cloth picture replaces the generated cloth, colour and pattern number included. The
  // generated cloth gets pattern 0 when a pattern picture is about to be laid over it.
  Bitmap cloth = look.clothPicture && look.clothPicture->Valid()
                     ? Tiled(*look.clothPicture, 256)
                     : MakeClothTexture({look.cloth[0], look.cloth[1], look.cloth[2], look.cloth[3]},
                                        patternRead ? 0 : look.pattern);
  if (patternRead) LayOver(cloth, *look.patternPicture);
  renderer_->SetClothTexture(cloth);
  renderer_->SetFrameTexture(look.framePicture && look.framePicture->Valid()
                                 ? Tiled(*look.framePicture, 256)
                                 : MakeWoodTexture({look.frame[0], look.frame[1], look.frame[2], look.frame[3]}));
  renderer_->SetCueTexture(look.cuePicture && look.cuePicture->Valid() ? AsBitmap(*look.cuePicture) : MakeCueTexture());
  // Remembered only after all three textures are set; until the look changes again, later calls
  // return false at the comparison.
  drawn = look;
  return true;
}

void WindowApp::SyncPictures() {
  const UiPictures& pictures = engine_.Context<UiPictures>();
  // A picture goes to the GPU once per version, and its texture goes with it.
  for (auto it = uploaded_pictures_.begin(); it != uploaded_pictures_.end();) {
    // The iterator advances here or through erase below, never both, so no entry is skipped while
    // the map shrinks.
    if (pictures.Has(it->first)) {
      ++it;
      continue;
    }
    renderer_->RemovePicture(it->first);
    it = uploaded_pictures_.erase(it);
  }
  for (const auto& [name, entry] : pictures.entries()) {
    auto it = uploaded_pictures_.find(name);
    // Any difference in version uploads again: a picture held at version 3 whose entry now says 4
    // is sent once more, then recorded as 4.
    if (it != uploaded_pictures_.end() && it->second == entry.version) continue;
    const RgbaPicture& p = *entry.picture;
    renderer_->SetPicture(name, p.width, p.height, p.rgba.data());
    uploaded_pictures_[name] = entry.version;
  }
}

bool WindowApp::DrawIfChanged() {
  if (!window_ || !renderer_) return false;
  int w = 0, h = 0;
  window_->DrawableSize(&w, &h);
  SyncPictures();  // a changed picture changes the looks' version, so the frame reads differently
  // Set before the comparison below, because a new look must force a drawn frame even if the
  // records match.
  if (ApplyTableLook()) redraw_ = true;  // a new cloth shows though nothing else moved
  composed_.clear();
  renderer_->StartComposing(w, h);
  BatchUi(engine_, *renderer_, time_);
  // The UI is batched first and its record written to composed_; the scene's record is appended,
  // so one comparison covers both. The result tells whether the batch can be flushed later.
  const bool kept = renderer_->EndComposing(composed_);
  WorldView& v = view();
  v.AppendRecord(composed_);
  if (kept && !redraw_ && composed_ == shown_) {
    // The batch composed for this frame will not be shown, so it is dropped before the next one
    // starts.
    renderer_->DiscardUi();
    return false;
  }
  if (kept) {
    renderer_->BeginFrame(w, h);
    renderer_->DrawScene(v.camera, v.scene);
    renderer_->FlushUi();
  } else {
    // With no kept batch the UI has to be painted directly, which Draw does along with the scene.
    Draw();
  }
  window_->Swap();
  // The new record becomes the one on screen, and the old vector is reused after the clear in the
  // next call.
  shown_.swap(composed_);
  redraw_ = false;
  ++frames_drawn_;
  return true;
}

void WindowApp::RunFrame(float dt) {
  // Events come before the step, so input acts in the same frame. Without a window the engine
  // still steps and before_draw still runs.
  PumpEvents();
  engine_.Step(dt);
  time_ += dt;
  engine_.Context<UiEventSystem>().EndFrame();
  if (before_draw) before_draw();
  if (!window_) return;
  // Checked after the step, so a minimised window skips only the drawing.
  if (SDL_GetWindowFlags(window_->sdl()) & SDL_WINDOW_MINIMIZED) {
    redraw_ = true;  // nothing to show now, and the picture is gone when it comes back
    return;
  }
  DrawIfChanged();
}

int WindowApp::Run() {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  while (!quit_) {
    // Read anew for each frame, so a changed target rate takes effect at once; a rate of zero or
    // less falls back to 50, a frame of 0.02 s.
    int fps = engine_.clock().targetFrameRate() > 0 ? engine_.clock().targetFrameRate() : 50;
    double frame = 1.0 / fps;
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    // A long stall is cut to 0.1 s, so a 3 s hang does not reach the engine as one huge step.
    RunFrame(std::clamp(dt, 0.0f, 0.1f));
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    // Only the rest of the frame is slept: at 50 frames a second, 6 ms of work leaves 14 ms. The
    // sleep is part of the next dt, since last was taken at the frame's start.
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
  }
  log_.Info("window: closed");
  return 0;
}

Bitmap WindowApp::ReadPixels() const { return window_ ? window_->ReadPixels() : Bitmap(); }

bool WindowApp::SaveScreenshot(const std::string& path) {
  if (!window_) return false;
  // Drawn afresh because the back buffer's contents are not defined after a swap; the pixels are
  // read before any further swap.
  Draw();
  Bitmap img = window_->ReadPixels();
  bool ok = WritePng(path, img);
  if (!ok) log_.Warning("window: could not write the screenshot " + path);
  return ok;
}

}  // namespace pool
