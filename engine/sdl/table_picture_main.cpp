// Renders a racked eight-ball table into a PNG file.
//   pool_table_picture [out.png] [--3d] [--size WIDTHxHEIGHT]
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/sdl/renderer.h"
#include "engine/sdl/table_scene.h"
#include "engine/sdl/window.h"
#include "physics/physics_context.h"

// Draws one frame into a hidden window and saves it. The exit code is 1 when the window, the
// renderer or the file fails.
int main(int argc, char** argv) {
  std::string out = "table.png";
  bool perspective = false;
  int w = 1280, h = 720;
  for (int i = 1; i < argc; ++i) {
    // A size with only its first number keeps the default height: "800" gives 800 by 720.
    if (std::strcmp(argv[i], "--3d") == 0) perspective = true;
    else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &w, &h);
    else out = argv[i];
  }
  pool::Log log;
  pool::WindowOptions opts;
  opts.width = w;
  opts.height = h;
  opts.hidden = true;
  auto window = pool::Window::Open(opts, log);
  if (!window) return 1;
  // The renderer needs the OpenGL context that Window::Open made current. Being declared after the
  // window, it is also destroyed first, while that context still exists.
  auto renderer = pool::Renderer::Create(log, window->IsGles());
  if (!renderer) return 1;
  renderer->SetTable(pool::TableShapeFromGeometry());
  pool::PhysicsContext ctx(pool::TableSetup::EightBall(), 7);
  pool::Frame frame(ctx, true);
  pool::SceneView scene;
  scene.balls = pool::BallViewsFromFrame(frame);
  scene.cue.visible = true;
  // The tip sits 0.8 to the left of ball 0 along x.
  scene.cue.tip = {frame.Balls[0].r.x - 0.8f, 0.1f, 0};
  scene.cue.direction = pool::gfx::Normalize({-1, 0.08f, 0});
  pool::Camera camera = perspective ? pool::Camera::Perspective3D() : pool::Camera::TopDown();
  int dw = 0, dh = 0;
  window->DrawableSize(&dw, &dh);
  renderer->BeginFrame(dw, dh);
  renderer->DrawScene(camera, scene);
  pool::TextDraw title;
  title.size = 28;
  title.h_align = pool::HAlign::Center;
  renderer->DrawText({0, 680, pool::kLayoutWidth, 40}, "Eight-ball", title);
  renderer->FlushUi();
  // The pixels are read after FlushUi, so that the batched title is in the picture, and without a
  // Swap, after which the back buffer's contents are undefined.
  if (!pool::WritePng(out, window->ReadPixels())) {
    log.Error("could not write " + out);
    return 1;
  }
  log.Info("wrote " + out);
  return 0;
}
