#include "engine/view/camera.h"

#include <gtest/gtest.h>

#include "engine/view/layout.h"

namespace pool {
namespace {


constexpr Vec2 kScreen{kLayoutWidth, kLayoutHeight};

TEST(TopDownCamera, TableAxesRunRightAndUpTheScreen) {
  Camera cam = Camera::TopDown(12.5f);
  const float px_per_unit = kLayoutHeight / 25.0f;
  struct Case {
    Vec3 world;
    Vec2 screen;
  } cases[] = {
      {{0, 0, 0}, {640, 360}},
      {{10, 0, 0}, {640 + 10 * px_per_unit, 360}},
      {{0, 0, 5}, {640, 360 + 5 * px_per_unit}},
      {{-17.73426f, 0, -9.106134f}, {640 - 17.73426f * px_per_unit, 360 - 9.106134f * px_per_unit}},
      // Height does not move a point in the orthographic view.
      {{3, 10, 2}, {640 + 3 * px_per_unit, 360 + 2 * px_per_unit}},
  };
  for (const Case& c : cases) {
    Vec3 s = cam.WorldToScreen(c.world, kScreen);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.z;
  }
}

TEST(TopDownCamera, ATouchMapsToOneTablePointAndBack) {
  Camera cam = Camera::TopDown();
  const Vec2 touches[] = {{0, 0}, {640, 360}, {1279, 719}, {100.5f, 600.25f}};
  for (Vec2 t : touches) {
    auto p = cam.ScreenToPlane(t, kScreen, 0);
    ASSERT_TRUE(p.has_value());
    EXPECT_FLOAT_EQ(p->y, 0);
    Vec3 back = cam.WorldToScreen(*p, kScreen);
    EXPECT_NEAR(back.x, t.x, 1e-2);
    EXPECT_NEAR(back.y, t.y, 1e-2);
    // The same touch on another height plane lands on the same x and z.
    auto q = cam.ScreenToPlane(t, kScreen, 10);
    ASSERT_TRUE(q.has_value());
    EXPECT_NEAR(q->x, p->x, 1e-3);
    EXPECT_NEAR(q->z, p->z, 1e-3);
  }
}

TEST(PerspectiveCamera, ScreenToPlaneUndoesWorldToScreen) {
  Camera cam = Camera::Perspective3D();
  const Vec3 points[] = {{0, 0, 0}, {8.6f, 0, 0}, {-15, 0, 7}, {12, 0, -8}};
  for (Vec3 w : points) {
    Vec3 s = cam.WorldToScreen(w, kScreen);
    EXPECT_GT(s.z, 0);
    EXPECT_LT(s.z, 1);
    auto back = cam.ScreenToPlane({s.x, s.y}, kScreen, 0);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, w.x, 1e-2);
    EXPECT_NEAR(back->z, w.z, 1e-2);
  }
}

TEST(PerspectiveCamera, ARayAboveTheHorizonMeetsNoTable) {
  Camera cam = Camera::Perspective3D();
  // The very top of the screen looks over the table towards the sky.
  Camera level = cam;
  level.LookAt({0, 5, -30}, {0, 5, 0});
  EXPECT_FALSE(level.ScreenToPlane({640, 700}, kScreen, 0).has_value());
  EXPECT_TRUE(level.ScreenToPlane({640, 10}, kScreen, 0).has_value());
}

TEST(LayoutViewport, KeepsSixteenByNineCentred) {
  struct Case {
    int w, h;
    PixelRect want;
  } cases[] = {
      {1280, 720, {0, 0, 1280, 720}},
      {1920, 1080, {0, 0, 1920, 1080}},
      {1000, 1000, {0, 218, 1000, 563}},   // tall: bars above and below
      {2000, 720, {360, 0, 1280, 720}},    // wide: bars left and right
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PixelRect r = LayoutViewport(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(r.height, c.want.height) << c.w << "x" << c.h;
  }
}

TEST(Euler, TurnsAboutZThenXThenY) {
  // (90, 0, 0) points +z down to -y; (0, 90, 0) turns +z to +x; z goes first.
  gfx::Mat4 m = gfx::Mat4::Euler({90, 0, 0});
  Vec3 f = m.MulDirection({0, 0, 1});
  EXPECT_NEAR(f.y, -1, 1e-6);
  m = gfx::Mat4::Euler({0, 90, 0});
  f = m.MulDirection({0, 0, 1});
  EXPECT_NEAR(f.x, 1, 1e-6);
  m = gfx::Mat4::Euler({90, 0, 90});  // z turns x to y, then x turns y to z
  f = m.MulDirection({1, 0, 0});
  EXPECT_NEAR(f.z, 1, 1e-6);
  gfx::Mat4 inv = m.Inverse() * m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(inv.at(i, j), i == j ? 1 : 0, 1e-5);
}

}  // namespace
}  // namespace pool
