// Renders a racked eight-ball table, with a sample HUD drawn through the UI
// tree, into a PNG file: a look at the table without a window manager (and a
// picture for a bug report).
//   pool_table_picture [out.png] [--3d] [--size WIDTHxHEIGHT]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "match/window/table_view.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/widgets.h"

namespace {

// Creates a child at a fixed place. Both anchors and the pivot are the same corner, so x and y are
// measured from that corner of the parent, and w and h are the full size, independent of the
// parent's.
pool::SceneObject& Place(pool::Engine& e, pool::SceneObject& parent, const char* name, float x, float y, float w,
                        float h) {
  pool::SceneObject& o = e.CreateObject(name, &parent);
  pool::LayoutRect& r = o.rect();
  r.anchorFrom = r.anchorTo = r.pivot = {0, 0};
  r.offset = {x, y};
  r.sizeAdjust = {w, h};
  return o;
}

void Panel(pool::SceneObject& o) {
  pool::Image& img = o.Add<pool::Image>();
  img.sprite = "rounded";
  img.type = pool::Image::Type::Sliced;
  img.color = pool::Color::Bytes(20, 30, 50, 210);
}

// The anchors span the parent, so the text box follows its size, less 16 in width: 364 inside a
// panel of 380.
pool::Text& Label(pool::Engine& e, pool::SceneObject& parent, const std::string& text, float size) {
  pool::SceneObject& o = e.CreateObject("Text", &parent);
  o.rect().anchorFrom = {0, 0};
  o.rect().anchorTo = {1, 1};
  o.rect().sizeAdjust = {-16, 0};
  pool::Text& t = o.Add<pool::Text>();
  t.text = text;
  t.fontSize = size;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "table.png";
  bool perspective = false;
  int w = 1280, h = 720;
  // Arguments may come in any order, and a later file name replaces an earlier one. A size that
  // does not parse leaves the default of 1280 by 720.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--3d") == 0) perspective = true;
    else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &w, &h);
    else out = argv[i];
  }
  pool::Engine engine;
  pool::WindowApp app(engine);
  pool::WindowOptions opts;
  opts.width = w;
  opts.height = h;
  // The picture needs no visible window, and a machine without a display may draw offscreen.
  opts.hidden = true;
  opts.allow_offscreen = true;
  if (!app.Open(opts)) return 1;
  app.renderer()->SetTable(pool::TableShapeOfGame());
  pool::WorldView& view = app.view();
  view.scene.show_table = true;
  view.scene.balls = pool::RackedBallViews(pool::RackGame::EightBall, 7);
  view.scene.cue.visible = true;
  // The tip lies 0.8 behind the point where the aim line starts.
  view.scene.cue.tip = {-8.628126f - 0.8f, 0.1f, 0};
  view.scene.cue.direction = pool::gfx::Normalize({-1, 0.08f, 0});
  view.camera = perspective ? pool::Camera::Perspective3D() : pool::Camera::TopDown();
  pool::LineRenderer aim;
  aim.width = 0.1f;
  aim.SetPositions({{-8.628126f, 2, 0}, {7.6f, 2, 0}});
  pool::LineRenderer ring;
  ring.loop = true;
  // Sixteen points at steps of 0.3927 radians make one full turn (16 x 0.3927 = 6.283), and `loop`
  // joins the last to the first. The centre is the end of the aim line.
  std::vector<pool::Vec3> ring_points;
  for (int k = 0; k < 16; ++k)
    ring_points.push_back({7.6f + std::sin(k * 0.3927f) * 0.525f, 2, std::cos(k * 0.3927f) * 0.525f});
  ring.SetPositions(ring_points);
  // The scene holds pointers to these local objects, as it does for the particles, so they must
  // live until the screenshot is saved.
  view.scene.lines = {&aim, &ring};
  pool::ParticleSystem burst(2);
  burst.Burst({17.73426f, 0.3f, -9.106134f}, 80);
  // Runs the burst on by 0.1 s, so the picture shows it under way.
  burst.Update(0.1f);
  view.scene.particles = {&burst};

  pool::SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.Add<pool::Canvas>();
  pool::SceneObject& left = Place(engine, canvas, "Player", 20, 650, 380, 60);
  Panel(left);
  Label(engine, left, "Player one", 26).alignment = pool::Text::Alignment::MiddleLeft;
  pool::SceneObject& right = Place(engine, canvas, "Opponent", 880, 650, 380, 60);
  Panel(right);
  Label(engine, right, "\xEF\xBB\xB5\xEF\xBA\x8D\xEF\xBB\xA3", 26).alignment = pool::Text::Alignment::MiddleRight;
  // Seven balls of width 38 at a spacing of 44, from x = 20 to x = 284, leave gaps of 6.
  for (int i = 1; i <= 7; ++i) {
    pool::SceneObject& b = Place(engine, canvas, "Ball", 20 + (i - 1) * 44.0f, 605, 38, 38);
    b.Add<pool::Image>().sprite = "ball_" + std::to_string(i);
  }
  pool::SceneObject& clock = Place(engine, canvas, "Clock", 410, 650, 60, 60);
  pool::Image& pie = clock.Add<pool::Image>();
  pie.sprite = "circle";
  pie.type = pool::Image::Type::Filled;
  pie.fillMethod = pool::Image::FillMethod::Radial360;
  // Fills 0.7 of the circle, which is 252 degrees.
  pie.fillAmount = 0.7f;
  pie.color = pool::Color::Bytes(90, 220, 120);
  pool::SceneObject& button = Place(engine, canvas, "Menu", 1120, 20, 140, 56);
  Panel(button);
  button.Add<pool::Button>();
  Label(engine, button, "Menu", 26);
  // One step is run after the whole tree is built and before the picture is taken.
  engine.Step(0.02f);
  if (!app.SaveScreenshot(out)) return 1;
  engine.log().Info("wrote " + out);
  return 0;
}
