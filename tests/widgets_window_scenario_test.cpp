// Widgets that the window draws in their own way (under Xvfb in the test
// run): a four-corner gradient, and a picture that scrolls by its offset.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/drag_widgets.h"
#include "app/gradient_graphic.h"
#include "engine/engine.h"
#include "engine/sdl/bitmap.h"
#include "engine/sdl/window_app.h"
#include "engine/sdl/window_test_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

// Puts single widgets on a 1280x720 window and checks the colours they leave in the picture. Each
// test places an object through Box under the canvas made in SetUp, then takes a Shot and samples
// it with At. Layout y grows upward while bitmap rows run downward, so the larger y of two samples
// is the higher on the screen. Time passes only in RunFrame; Shot draws and reads back without
// advancing it.
class WidgetsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app = std::make_unique<WindowApp>(engine);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    ASSERT_TRUE(app->Open(options));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
    canvas = &engine.CreateObject("Canvas");
    canvas->Add<Canvas>();
  }
  void TearDown() override { app.reset(); }

  // Anchors and pivot all sit at the origin, so the offset is the box's lower-left corner and
  // sizeAdjust is its whole size: {100, 100, 400, 200} covers x 100 to 500 and y 100 to 300.
  SceneObject& Box(const char* name, Rect r) {
    SceneObject& o = engine.CreateObject(name, canvas);
    o.rect().anchorFrom = o.rect().anchorTo = o.rect().pivot = {0, 0};
    o.rect().offset = {r.x, r.y};
    o.rect().sizeAdjust = {r.width, r.height};
    return o;
  }
  Bitmap Shot() {
    app->Draw();
    return app->ReadPixels();
  }
  Rgba At(const Bitmap& shot, Vec2 p) { return PixelAtLayout(*app, shot, p); }
  static bool Near(Rgba c, int r, int g, int b, int tolerance = 30) {
    return std::abs(c.r - r) < tolerance && std::abs(c.g - g) < tolerance && std::abs(c.b - b) < tolerance;
  }

  Engine engine;
  std::unique_ptr<WindowApp> app;
  SceneObject* canvas = nullptr;
};

TEST_F(WidgetsWindow, AGradientShowsItsFourCornerColoursBlendedBetween) {
  GradientGraphic& g = Box("Shade", {100, 100, 400, 200}).Add<GradientGraphic>();
  g.topLeftColor = {1, 0, 0, 1};
  g.topRightColor = {0, 1, 0, 1};
  g.bottomLeftColor = {0, 0, 1, 1};
  g.bottomRightColor = {1, 1, 0, 1};
  app->RunFrame(0.02f);
  Bitmap shot = Shot();
  if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) WritePng(std::string(dir) + "/gradient.png", shot);
  // The samples lie 3 points inside each corner, where the blend has moved under 2 percent from
  // the pure colour, well within the tolerance of 30.
  EXPECT_TRUE(Near(At(shot, {103, 297}), 255, 0, 0)) << "top left";
  EXPECT_TRUE(Near(At(shot, {497, 297}), 0, 255, 0)) << "top right";
  EXPECT_TRUE(Near(At(shot, {103, 103}), 0, 0, 255)) << "bottom left";
  EXPECT_TRUE(Near(At(shot, {497, 103}), 255, 255, 0)) << "bottom right";
  // Along the bottom edge blue turns to yellow: halfway is their mean.
  EXPECT_TRUE(Near(At(shot, {300, 101}), 128, 128, 128, 40));
}

TEST_F(WidgetsWindow, AScrolledPictureWrapsAround) {
  // Red over blue.
  Bitmap halves(16, 16, {0, 0, 255, 255});
  // Rows 0 to 7 of 16 are the top half, so red is expected at y 250 and blue at y 150.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) halves.Set(x, y, {255, 0, 0, 255});
  app->renderer()->AddSprite("halves", halves);
  SceneObject& o = Box("Stripes", {600, 100, 200, 200});
  o.Add<Image>().sprite = "halves";
  DragAnim& anim = o.Add<DragAnim>();
  anim.speed = 1;
  Bitmap still = Shot();
  EXPECT_TRUE(Near(At(still, {700, 250}), 255, 0, 0));
  EXPECT_TRUE(Near(At(still, {700, 150}), 0, 0, 255));
  // 25 frames of 0.02 s at speed 1 bring t to 0.5, which shifts the 200-point picture by 100
  // points and swaps the halves.
  for (int i = 0; i < 25; ++i) app->RunFrame(0.02f);  // half a picture height
  ASSERT_NEAR(anim.t, 0.5f, 1e-4f);
  Bitmap moved = Shot();
  EXPECT_TRUE(Near(At(moved, {700, 250}), 0, 0, 255)) << "the blue half has come up";
  EXPECT_TRUE(Near(At(moved, {700, 150}), 255, 0, 0)) << "and the red half wrapped round below";
}

}  // namespace
}  // namespace pool
