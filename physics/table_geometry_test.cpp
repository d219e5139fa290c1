/*
 * Pins the fixed pocket and cushion data against literal values and checks the geometry that
 * contact code depends on. Lookups go through the public functions, so the limits on type and
 * index are covered as well. Values are compared exactly, since any changed digit would alter
 * simulated shots; only computed quantities get a tolerance.
 */
#include "physics/table_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

TEST(Holes, PocketTable) {
  struct Case { int index; Vec3 pos, aim; };
  const Case cases[] = {
      {0, {0, 0, 9.557626f}, {0, 0, 8.290126f}},
      {1, {0, 0, -9.557626f}, {0, 0, -8.290126f}},
      {2, {17.73426f, 0, 9.106134f}, {16.918253f, 0, 8.290126f}},
      {3, {17.73426f, 0, -9.106134f}, {16.918253f, 0, -8.290126f}},
      {4, {-17.73426f, 0, -9.106134f}, {-17.594252f, 0, -8.290126f}},
      {5, {-17.73426f, 0, 9.106134f}, {-16.918253f, 0, 8.290126f}},
  };
  for (const Case& c : cases) {
    const Hole* h = Holes::GetHole(0, c.index);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->pos, c.pos) << c.index;
    EXPECT_EQ(h->aim, c.aim) << c.index;
    EXPECT_EQ(h->r, 0.84499997f);
  }
  EXPECT_EQ(Holes::GetHoleNum(0), 6);
  // Entries past the pocket count are still reachable through GetHole, so they must at least be
  // empty.
  for (int i = 6; i < 32; ++i) EXPECT_EQ(Holes::GetHole(0, i)->r, 0) << "unused entries stay zero";
}

TEST(Tables, OnlyTypeZeroExists) {
  EXPECT_EQ(Holes::GetHoleNum(1), 0);
  EXPECT_EQ(Borders::GetBorderNum(1), 0);
  EXPECT_EQ(Holes::GetHole(1, 0), nullptr);
  EXPECT_EQ(Holes::GetHoles(1), nullptr);
  EXPECT_EQ(Borders::GetBorder(1, 0), nullptr);
  EXPECT_EQ(Borders::GetBorders(1), nullptr);
  // 32 is the first index past the array, and -1 below covers the other end.
  EXPECT_EQ(Holes::GetHole(0, 32), nullptr);
  EXPECT_EQ(Borders::GetBorder(0, -1), nullptr);
}

TEST(Borders, KindsAndCushionValuesByRow) {
  ASSERT_EQ(Borders::GetBorderNum(0), 46);
  for (int i = 0; i < 50; ++i) {
    const Border& b = *Borders::GetBorder(0, i);
    int want = i <= 5 ? 3 : i <= 17 ? 2 : i <= 29 ? 3 : i <= 33 ? 4 : i <= 45 ? 3 : 0;
    EXPECT_EQ(b.pnr, want) << i;
    // Rows 30 and 31, the walls behind the short ends, share the cushion values. Rows 32 and 33
    // and the layers from 34 on have none.
    bool cushion = i <= 31;
    EXPECT_EQ(b.mu, cushion ? 0.1f : 0) << i;
    EXPECT_EQ(b.loss0, cushion ? 0.2f : 0) << i;
    EXPECT_EQ(b.loss_max, cushion ? 0.5f : 0) << i;
    EXPECT_EQ(b.loss_wspeed, cushion ? 4 : 0) << i;
  }
  EXPECT_EQ(Borders::xBorder, 0.2f);
}

TEST(Borders, SelectedRowsPinned) {
  // The chosen rows sample each kind: main faces, an edge, jaw faces, a wall and a layer.
  struct Case { int row; Vec3 r1, r2, r3, n; };
  const Case cases[] = {
      {0, {15.956252f, -0.5251675f, 8.628126f}, {0.9657143f, 0, 8.628126f}, {15.956252f, 0.5251675f, 8.628126f},
       {0, 0, -1}},
      {5, {-17.256252f, -0.5251675f, -7.528126f}, {-17.256252f, 0, 7.528126f},
       {-17.256252f, 0.5251675f, -7.528126f}, {1, 0, 0}},
      {9, {17.256252f, -0.5251675f, -7.7281256f}, {17.256252f, 0.5251675f, -7.528126f}, {}, {}},
      {21, {17.256252f, -0.5251675f, -7.528126f}, {17.256252f, 0.5251675f, -7.528126f},
       {17.845514f, 0, -8.235239f}, {-0.7682208f, 0, -0.640185f}},
      {29, {-0.9657143f, -0.5251675f, 8.628126f}, {-0.9657143f, 0.5251675f, 8.628126f},
       {-0.8617443f, 0, 9.217387f}, {0.9847885f, 0, -0.17375737f}},
      {33, {18.946253f, -10000, -10.318126f}, {-18.946253f, 0, -10.318126f}, {18.946253f, 10000, -10.318126f},
       {0, 0, 1}},
      {45, {-17.656254f, -0.5251675f, -8.008125f}, {-17.656254f, 0, 8.008125f},
       {-17.656254f, 0.5251675f, -8.008125f}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const Border& b = *Borders::GetBorder(0, c.row);
    EXPECT_EQ(b.r1, c.r1) << c.row;
    EXPECT_EQ(b.r2, c.r2) << c.row;
    EXPECT_EQ(b.r3, c.r3) << c.row;
    EXPECT_EQ(b.n, c.n) << c.row;
  }
}

TEST(Borders, FaceNormalsAreUnitAndFaceThePlayingArea) {
  for (int i = 0; i < 46; ++i) {
    const Border& b = *Borders::GetBorder(0, i);
    // Edges store a zero normal and would fail the unit length check.
    if (b.pnr != 3 && b.pnr != 4) continue;
    EXPECT_NEAR(Maths::vec_abs(b.n), 1, 1e-5f) << i;
    // The table's centre lies on the normal's side of every main face, layer and wall
    // (the jaw faces turn towards their pocket instead).
    bool jaw = i >= 18 && i <= 29;
    // For the corner jaw in row 18 the centre gives -15.956 * 0.640 + 8.628 * 0.768, about -3.6,
    // which is behind the face.
    if (!jaw) {
      EXPECT_GT(Maths::plane_dist({0, 0, 0}, b.r1, b.n), 0) << i;
    }
    if (b.pnr == 3) {
      // In row 21 the step from r1 to r3 is (0.589, 0.525, -0.707). Its product with the normal is
      // -0.4527 + 0.4527 = 0, so point and normal agree.
      EXPECT_NEAR(Maths::vec_mul(b.r3 - b.r1, b.n), 0, 1e-4f) << "triangle lies in its plane " << i;
    }
  }
}

}  // namespace
}  // namespace pool
