// Opens the real window (under Xvfb in the test run), draws a racked table and
// reads the picture back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/sdl/renderer.h"
#include "engine/sdl/sound_player.h"
#include "match/window/table_view.h"
#include "engine/sdl/textures.h"
#include "engine/sdl/window.h"
#include "engine/sdl/window_test_input.h"
#include "physics/physics_context.h"

namespace pool {
namespace {

// Channels stay on the 0..255 scale of Rgba but as floats, so a patch can be summed without
// overflowing a byte and averaged without rounding.
struct Rgbf {
  float r, g, b;
};

// Averages the square of side 2 * half + 1 around a pixel: half 1 gives 9 pixels, which evens out
// a stray one. The square is not clipped here, so a caller keeps the centre at least half pixels
// inside the picture.
Rgbf Mean(const Bitmap& img, int cx, int cy, int half) {
  Rgbf m{0, 0, 0};
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x) {
      Rgba c = img.At(x, y);
      m.r += c.r;
      m.g += c.g;
      m.b += c.b;
      ++n;
    }
  return {m.r / n, m.g / n, m.b / n};
}

// How far a pixel is from any brightness of a colour (shading only scales it).
float ShadeDistance(Rgbf p, Rgba c) {
  // dot / cc is the brightness s at which s * c comes closest to the pixel. For the colour (200,
  // 0, 0) and the pixel (160, 0, 0) it is 32000 / 40000 = 0.8, and the distance left is 0.
  float dot = p.r * c.r + p.g * c.g + p.b * c.b, cc = float(c.r) * c.r + float(c.g) * c.g + float(c.b) * c.b;
  // The clamp keeps very dark pixels from matching every colour: black against (200, 0, 0) is held
  // at 0.6 and so lies 120 away. A black palette entry has cc 0; it takes s 0, which avoids the
  // division and leaves the pixel's own length as the distance.
  float s = cc > 0 ? std::clamp(dot / cc, 0.6f, 1.2f) : 0;
  return std::hypot(p.r - s * c.r, p.g - s * c.g, p.b - s * c.b);
}

// The palette entry a pixel looks like: 0 white, 1..8 the ball colours, 9 cloth.
int Classify(Rgbf p) {
  int best = -1;
  float best_d = 1e9f;
  for (int k = 0; k <= 9; ++k) {
    Rgba c = k == 9 ? kDefaultCloth : BallColor(k);
    float d = ShadeDistance(p, c);
    // The strict comparison keeps the lower index on a tie.
    if (d < best_d) {
      best_d = d;
      best = k;
    }
  }
  return best;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    WindowOptions opts;
    opts.width = 1280;
    opts.height = 720;
    window = Window::Open(opts, log);
    // A fatal assertion or a skip in SetUp keeps the test body from running, so the tests use
    // window and renderer without checking them for null.
    ASSERT_NE(window, nullptr);
    renderer = Renderer::Create(log, window->IsGles());
    ASSERT_NE(renderer, nullptr);
    KeepGlDriverLoaded();
    renderer->SetTable(TableShapeFromGeometry());
  }

  // Draws through the renderer directly, with no engine or window loop, so the picture depends on
  // nothing but the frame and the camera passed in.
  Bitmap DrawTable(const Frame& frame, const Camera& camera) {
    SceneView scene;
    scene.show_table = true;
    scene.balls = BallViewsFromFrame(frame);
    // The size in pixels is asked from the window because it can differ from the size requested on
    // a high-density display.
    int w = 0, h = 0;
    window->DrawableSize(&w, &h);
    renderer->BeginFrame(w, h);
    renderer->DrawScene(camera, scene);
    // The pixels are read before the swap, since OpenGL leaves the back buffer undefined after it.
    Bitmap shot = window->ReadPixels();
    window->Swap();
    return shot;
  }

  // A table point's pixel in the screenshot (rows from the top).
  void PixelOf(const Camera& cam, Vec3 world, int* x, int* y) {
    // The layout point is scaled into the viewport, then the row is flipped because it counts from
    // the bottom there. With a drawable 720 high and a viewport at the origin as tall as the
    // layout, s.y 100 becomes row 720 - 1 - 100 = 619.
    Vec3 s = cam.WorldToScreen(world, renderer->ScreenSize());
    PixelRect v = renderer->viewport();
    int dw = 0, dh = 0;
    window->DrawableSize(&dw, &dh);
    *x = static_cast<int>(std::lround(v.x + s.x * v.width / kLayoutWidth));
    *y = dh - 1 - static_cast<int>(std::lround(v.y + s.y * v.height / kLayoutHeight));
  }

  // Members are destroyed in reverse order: the renderer goes while its window still exists, and
  // the log outlives both.
  Log log;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(WindowTest, RackedEightBallTableShowsClothAndEveryBallWhereTheFrameSaysIt) {
  PhysicsContext ctx(TableSetup::EightBall(), 11);
  Frame frame(ctx, true);
  Camera cam = Camera::TopDown();
  Bitmap shot = DrawTable(frame, cam);
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);

  // The cloth fills the playing area wherever no ball lies.
  const float lit = 0.5f + 0.5f * 0.788f;  // the renderer's ambient and light height
  int cloth_points = 0;
  // The grid has 45 columns and 22 rows, 990 points in all.
  for (float x = -16.5f; x <= 16.5f; x += 0.75f)
    for (float z = -7.9f; z <= 7.9f; z += 0.75f) {
      bool near_ball = false;
      // Points within 2.4 * 0.525 = 1.26 units of a ball's centre, measured flat in x and z, are
      // left out so that no ball colours the sample.
      for (const Ball& b : frame.Balls)
        if (std::hypot(b.r.x - x, b.r.z - z) < 2.4f * 0.525f) near_ball = true;
      if (near_ball) continue;
      int px, py;
      PixelOf(cam, {x, -0.525f, z}, &px, &py);
      Rgba c = shot.At(px, py);
      ++cloth_points;
      EXPECT_NEAR(c.r, kDefaultCloth.r * lit, 14) << x << "," << z;
      EXPECT_NEAR(c.g, kDefaultCloth.g * lit, 14) << x << "," << z;
      EXPECT_NEAR(c.b, kDefaultCloth.b * lit, 14) << x << "," << z;
    }
  // Guards against a loop that skips nearly everything and passes without checking: of the 990
  // points at most 189 may lie near a ball.
  EXPECT_GT(cloth_points, 800);

  // Each ball shows its own colour at the point its position maps to.
  for (int i = 0; i < 16; ++i) {
    int px, py;
    PixelOf(cam, Vec3{frame.Balls[i].r.x, frame.Balls[i].r.y, frame.Balls[i].r.z}, &px, &py);
    // Stripes share the colour of the solid eight below them, so ball 12 is expected to classify
    // as 4.
    int want = i == 0 ? 0 : i <= 8 ? i : i - 8;
    EXPECT_EQ(Classify(Mean(shot, px, py, 1)), want) << "ball " << i << " at pixel " << px << "," << py;
  }

  // Off the table there is no cloth: the frame's wood lies beyond the walls.
  int fx, fy;
  PixelOf(cam, {0, 0.3f, 11.2f}, &fx, &fy);
  EXPECT_NE(Classify(Mean(shot, fx, fy, 1)), 9);
}

TEST_F(WindowTest, APocketedBallIsNotDrawnAndAMovedBallMoves) {
  PhysicsContext ctx(TableSetup::EightBall(), 2);
  Frame frame(ctx, true);
  // The frame is edited by hand and no physics step follows, so the picture must come from in_game
  // and r as they stand here.
  frame.Balls[3].in_game = false;
  frame.Balls[0].r = {-3, 0, 4};
  Camera cam = Camera::TopDown();
  Bitmap shot = DrawTable(frame, cam);
  int px, py;
  PixelOf(cam, {-3, 0, 4}, &px, &py);
  EXPECT_EQ(Classify(Mean(shot, px, py, 1)), 0);
  PixelOf(cam, {-8.628126f, 0, 0}, &px, &py);
  EXPECT_EQ(Classify(Mean(shot, px, py, 1)), 9);  // the cue ball's rack spot is bare cloth
  int hidden = 0;
  // Taking the ball out of the game left its position alone, so this is still its place in the
  // rack. Whatever shows there may be cloth or a neighbour, as long as it is not colour 3.
  PixelOf(cam, Vec3{frame.Balls[3].r.x, 0, frame.Balls[3].r.z}, &px, &py);
  hidden = Classify(Mean(shot, px, py, 1));
  EXPECT_NE(hidden, 3);
}

TEST_F(WindowTest, ScreenshotRoundTripsThroughPng) {
  PhysicsContext ctx(TableSetup::NineBall(), 4);
  Frame frame(ctx, true);
  Bitmap shot = DrawTable(frame, Camera::Perspective3D());
  // The process id keeps test processes running side by side from sharing a file.
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("pool_window_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(WritePng(file.string(), shot));
  Bitmap back = ReadBitmap(file.string());
  // Removed before the assertions, so a failing one leaves no file behind; the picture is already
  // in memory.
  std::filesystem::remove(file);
  ASSERT_EQ(back.width, shot.width);
  ASSERT_EQ(back.height, shot.height);
  EXPECT_EQ(back.pixels, shot.pixels);
  EXPECT_FALSE(WritePng("/no/such/folder/x.png", shot));
}

TEST_F(WindowTest, FocusAndMinimiseRaisePauseAndResumeOnceEach) {
  int pauses = 0, resumes = 0, quits = 0;
  window->handlers().on_pause = [&] { ++pauses; };
  window->handlers().on_resume = [&] { ++resumes; };
  window->handlers().on_quit = [&] { ++quits; };
  // Hands the event straight to the window instead of queueing it, so real events from the display
  // cannot slip in between and change the counts.
  auto window_event = [&](Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.windowID = SDL_GetWindowID(window->sdl());
    window->HandleEvent(e);
  };
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  window_event(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second pause
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(window->Paused());
  window_event(SDL_WINDOWEVENT_RESTORED);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Restoring and regaining focus must add up to one resume, whichever of the two brings it about.
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(window->Paused());
  EXPECT_FALSE(window->QuitRequested());
  window_event(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, MousePressesArriveAsThePrimaryPointerInLayoutCoordinates) {
  // A 16:9 picture 640 wide is 360 high, which leaves a bar of (480 - 360) / 2 = 60 pixels above
  // and below. The mapping must allow for it in y.
  window->SetSize(640, 480);  // not 16:9: bars above and below
  SDL_PumpEvents();
  std::vector<PointerEvent> got;
  window->handlers().on_pointer = [&](const PointerEvent& e) { got.push_back(e); };
  int wx, wy;
  window->LayoutToWindow({320, 180}, &wx, &wy);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = wx;
  e.button.y = wy;
  window->HandleEvent(e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = wx + 10;
  e.motion.y = wy;
  window->HandleEvent(e);
  // SDL_Event is a union, so the motion's fields are cleared before the same storage serves as a
  // button event again.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = wx + 10;
  e.button.y = wy;
  window->HandleEvent(e);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].phase, PointerPhase::Press);
  EXPECT_NEAR(got[0].position.x, 320, 2.5);
  EXPECT_NEAR(got[0].position.y, 180, 2.5);
  EXPECT_TRUE(got[0].down);
  EXPECT_EQ(got[1].phase, PointerPhase::Move);
  // The delta is in layout units too: 10 window pixels are 10 / 640 of the picture's width.
  EXPECT_NEAR(got[1].delta.x, 10 * kLayoutWidth / 640, 0.5);
  EXPECT_EQ(got[2].phase, PointerPhase::Release);
  EXPECT_FALSE(got[2].down);
}

TEST_F(WindowTest, TheFourTableSoundsPlayOnTheDummyDriver) {
  SoundPlayer sounds(log);
  ASSERT_TRUE(sounds.Open());
  sounds.AddGeneratedClips();
  for (const char* name : {"cue", "ball", "wall", "pocket"}) {
    EXPECT_TRUE(sounds.Play(name, 0.8f)) << name;
    // Asked straight after Play, before a short clip has time to end.
    EXPECT_TRUE(sounds.IsPlaying(name)) << name;
  }
}

}  // namespace
}  // namespace pool
