// Frame time of a full match scene at 1280x720: the table, sixteen balls, the
// cue, the aim lines, a trail and a pocket burst, and a HUD of images, texts
// and buttons. Run under Xvfb (or with SDL's offscreen driver) with
// LIBGL_ALWAYS_SOFTWARE=1 to measure Mesa's software renderer.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "match/window/table_view.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/widgets.h"

namespace {

using pool::Vec3;

void AddBox(pool::Engine& e, pool::SceneObject& parent, const std::string& name, float x, float y, float w, float h,
            const std::string& sprite, const std::string& text) {
  pool::SceneObject& o = e.CreateObject(name, &parent);
  pool::LayoutRect& r = o.rect();
  r.anchorFrom = r.anchorTo = r.pivot = {0, 0};
  r.offset = {x, y};
  r.sizeAdjust = {w, h};
  pool::Image& img = o.Add<pool::Image>();
  img.sprite = sprite;
  img.color = pool::Color::Bytes(30, 40, 60, 220);
  if (sprite == "rounded") img.type = pool::Image::Type::Sliced;
  if (!text.empty()) {
    o.Add<pool::Button>();
    pool::SceneObject& t = e.CreateObject(name + "Text", &o);
    t.rect().anchorFrom = {0, 0};
    t.rect().anchorTo = {1, 1};
    t.rect().sizeAdjust = {0, 0};
    pool::Text& label = t.Add<pool::Text>();
    label.text = text;
    label.fontSize = 22;
  }
}

// state.range(0): 0 the full scene, 1 without the HUD, 2 an empty frame (clear and swap only).
void BM_FullTableFrame(benchmark::State& state) {
  const int variant = static_cast<int>(state.range(0));
  pool::Engine engine;
  pool::WindowApp app(engine);
  pool::WindowOptions opts;
  opts.width = 1280;
  opts.height = 720;
  opts.allow_offscreen = true;
  if (!app.Open(opts)) {
    state.SkipWithError("no window (run under Xvfb)");
    return;
  }
  app.renderer()->SetTable(pool::TableShapeOfGame());
  pool::WorldView& view = app.view();
  view.scene.balls = pool::RackedBallViews(pool::RackGame::EightBall, 9);
  view.scene.cue.visible = true;
  view.scene.cue.tip = {-9.5f, 0.2f, 0};
  view.scene.cue.direction = pool::gfx::Normalize({-1, 0.1f, 0.05f});

  // The aim guide's lines and a masse-style curve with its contact circle.
  std::vector<std::unique_ptr<pool::LineRenderer>> lines;
  for (int i = 0; i < 6; ++i) {
    auto l = std::make_unique<pool::LineRenderer>();
    l->width = 0.12f;
    l->color = {1, 1, 1, 0.8f};
    l->SetPositions({{-8.6f, 2, 0}, {7.5f - i * 0.2f, 2, 0.3f * i}, {9.0f, 2, -1.0f + i * 0.4f}});
    lines.push_back(std::move(l));
  }
  auto circle = std::make_unique<pool::LineRenderer>();
  circle->loop = true;
  std::vector<Vec3> pts;
  for (int i = 0; i < 17; ++i)
    pts.push_back({7.5f + std::sin(i * 0.3927f) * 0.525f, 10, std::cos(i * 0.3927f) * 0.525f});
  circle->SetPositions(pts);
  lines.push_back(std::move(circle));
  for (auto& l : lines) view.scene.lines.push_back(l.get());

  pool::ParticleSystem trail(3), burst(4);
  trail.lifetime = 1.0f;
  for (int i = 0; i <= 60; ++i) trail.Follow({-8.6f + i * 0.25f, 0, std::sin(i * 0.1f) * 2});
  burst.Burst({17.7f, 0, 9.1f}, 120);
  view.scene.particles = {&trail, &burst};
  if (variant == 2) view.scene = pool::SceneView{};
  view.scene.show_table = variant != 2;

  // A HUD: two player panels with ball rows, clocks, a power bar and buttons.
  pool::SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.Add<pool::Canvas>();
  canvas.SetActive(variant == 0);
  AddBox(engine, canvas, "Left", 20, 640, 420, 70, "rounded", "Player one  12345");
  AddBox(engine, canvas, "Right", 840, 640, 420, 70, "rounded", "Computer  67890");
  for (int i = 0; i < 15; ++i)
    AddBox(engine, canvas, "Ball" + std::to_string(i), 200.0f + i * 58, 590, 48, 48, "ball_" + std::to_string(i + 1), "");
  AddBox(engine, canvas, "Power", 1200, 120, 50, 420, "rounded", "");
  AddBox(engine, canvas, "Chat", 20, 20, 140, 60, "rounded", "Chat");
  AddBox(engine, canvas, "Menu", 1120, 20, 140, 60, "rounded", "Menu");
  AddBox(engine, canvas, "Message", 390, 20, 500, 60, "rounded", "Your turn: pot a solid ball");

  double total_ms = 0;
  int frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engine.Step(0.02f);
    trail.Update(0.0f);
    app.Draw();
    glFinish();  // the software renderer's work is part of the frame
    app.window()->Swap();
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["frame_ms"] = total_ms / std::max(1, frames);
  state.counters["triangles"] = static_cast<double>(app.renderer()->TrianglesLastFrame());
}
BENCHMARK(BM_FullTableFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
