/*
 * Builds the pocket and cushion tables once and hands out read-only pointers into them. Both
 * arrays are filled during static initialisation, so a static object in another source file must
 * not read them from its own constructor. Lookups accept table type 0 only and answer null or 0
 * for any other. Row numbers are part of the contract, because contacts identify a cushion by its
 * row, so elements must not be reordered.
 */
#include "physics/table_geometry.h"

namespace pool {
namespace {

constexpr float kR = 0.84499997f;

std::array<Hole, 32> BuildHoles() {
  // Value initialisation leaves entries 6 to 31 with radius 0 and zero positions.
  std::array<Hole, 32> h{};
  // The side pockets' aiming points lie 1.2675 in front of the centre, which is 1.5 times kR.
  h[0] = Hole({0, 0, 9.557626f}, {0, 0, 8.290126f}, kR);
  h[1] = Hole({0, 0, -9.557626f}, {0, 0, -8.290126f}, kR);
  // The aiming point is moved 0.816 towards the table along both axes, about 1.15 along the
  // diagonal.
  h[2] = Hole({17.73426f, 0, 9.106134f}, {16.918253f, 0, 8.290126f}, kR);
  h[3] = Hole({17.73426f, 0, -9.106134f}, {16.918253f, 0, -8.290126f}, kR);
  // The far corner's aiming point lies deeper than its three siblings'.
  h[4] = Hole({-17.73426f, 0, -9.106134f}, {-17.594252f, 0, -8.290126f}, kR);
  h[5] = Hole({-17.73426f, 0, 9.106134f}, {-16.918253f, 0, 8.290126f}, kR);
  return h;
}

std::array<Border, 50> BuildBorders() {
  // Half a ball diameter. Cushions reach this far above and below y = 0, the height of a resting
  // ball's centre.
  constexpr float y = 0.5251675f;
  std::array<Border, 50> b{};
  auto face = [](const Vec3& r1, const Vec3& r2, const Vec3& r3, const Vec3& n) {
    return Border(kBorderFace, r1, r2, r3, n, 0.1f, 0.2f, 0.5f, 4);
  };
  // An edge has no fixed normal, so r3 and n stay zero; check pnr before using n.
  auto edge = [](const Vec3& r1, const Vec3& r2) { return Border(kBorderEdge, r1, r2, {}, {}, 0.1f, 0.2f, 0.5f, 4); };
  // A friction of 0 also switches off the losses and their speed scale, so such a wall takes no
  // energy. With 0.1 the wall gets the same values as a cushion face.
  auto wall = [](const Vec3& r1, const Vec3& r2, const Vec3& r3, const Vec3& n, float mu) {
    return Border(kBorderWall, r1, r2, r3, n, mu, mu == 0 ? 0 : 0.2f, mu == 0 ? 0 : 0.5f, mu == 0 ? 0 : 4);
  };
  // Layers carry the face kind, so they are told apart from real cushions only by their zero
  // coefficients or their row.
  auto layer = [](const Vec3& r1, const Vec3& r2, const Vec3& r3, const Vec3& n) {
    return Border(kBorderFace, r1, r2, r3, n, 0, 0, 0, 0);
  };
  // Long cushion faces between the side and corner jaws, then the two short faces.
  b[0] = face({15.956252f, -y, 8.628126f}, {0.9657143f, 0, 8.628126f}, {15.956252f, y, 8.628126f}, {0, 0, -1});
  // Each face is a triangle with its upright side at one end and its tip at mid-height at the
  // other. It covers the full length only at y = 0; halfway along, it reaches just 0.26 up and
  // down. The gap between x = -0.966 and 0.966 is the side pocket's mouth.
  b[1] = face({-15.956252f, -y, 8.628126f}, {-0.9657143f, 0, 8.628126f}, {-15.956252f, y, 8.628126f}, {0, 0, -1});
  b[2] = face({15.956252f, -y, -8.628126f}, {0.9657143f, 0, -8.628126f}, {15.956252f, y, -8.628126f}, {0, 0, 1});
  b[3] = face({-15.956252f, -y, -8.628126f}, {-0.9657143f, 0, -8.628126f}, {-15.956252f, y, -8.628126f}, {0, 0, 1});
  // The short sides have no pocket in the middle, so one triangle spans the whole face.
  b[4] = face({17.256252f, -y, -7.528126f}, {17.256252f, 0, 7.528126f}, {17.256252f, y, -7.528126f}, {-1, 0, 0});
  b[5] = face({-17.256252f, -y, -7.528126f}, {-17.256252f, 0, 7.528126f}, {-17.256252f, y, -7.528126f}, {1, 0, 0});
  // Vertical cushion noses where a face ends at a pocket.
  b[6] = edge({15.956252f, -y, 8.628126f}, {15.956252f, y, 8.628126f});
  b[7] = edge({17.256252f, -y, 7.528126f}, {17.256252f, y, 7.528126f});
  b[8] = edge({15.956252f, -y, -8.628126f}, {15.956252f, y, -8.628126f});
  b[9] = edge({17.256252f, -y, -7.7281256f}, {17.256252f, y, -7.528126f});
  b[10] = edge({-15.956252f, -y, 8.628126f}, {-15.956252f, y, 8.628126f});
  b[11] = edge({-17.256252f, -y, 7.528126f}, {-17.256252f, y, 7.528126f});
  b[12] = edge({-15.956252f, -y, -8.628126f}, {-15.956252f, y, -8.628126f});
  b[13] = edge({-17.256252f, -y, -7.528126f}, {-17.256252f, y, -7.528126f});
  b[14] = edge({0.9657143f, -y, -8.628126f}, {0.9657143f, y, -8.628126f});
  b[15] = edge({-0.9657143f, -y, -8.628126f}, {-0.9657143f, y, -8.628126f});
  b[16] = edge({0.9657143f, -y, 8.628126f}, {0.9657143f, y, 8.628126f});
  b[17] = edge({-0.9657143f, -y, 8.628126f}, {-0.9657143f, y, 8.628126f});
  // Slanted jaw faces leading into the pockets.
  b[18] = face({15.956252f, -y, 8.628126f}, {15.956252f, y, 8.628126f}, {16.663366f, 0, 9.217387f},
               {0.64018387f, 0, -0.7682217f});
  // The upright side lies on the nose and the tip points into the pocket. From nose to tip the
  // direction is (0.640, 0, 0.768), and the normal (-0.768, 0, 0.640) is perpendicular to it, on
  // the pocket's side. The other corner jaws mirror these numbers, so a changed point needs its
  // normal and its mirrored rows changed too.
  b[19] = face({17.256252f, -y, 7.528126f}, {17.256252f, y, 7.528126f}, {17.845514f, 0, 8.235239f},
               {-0.7682208f, 0, 0.640185f});
  b[20] = face({15.956252f, -y, -8.628126f}, {15.956252f, y, -8.628126f}, {16.663366f, 0, -9.217387f},
               {0.64018387f, 0, 0.7682217f});
  b[21] = face({17.256252f, -y, -7.528126f}, {17.256252f, y, -7.528126f}, {17.845514f, 0, -8.235239f},
               {-0.7682208f, 0, -0.640185f});
  b[22] = face({-15.956252f, -y, 8.628126f}, {-15.956252f, y, 8.628126f}, {-16.663366f, 0, 9.217387f},
               {-0.64018387f, 0, -0.7682217f});
  b[23] = face({-17.256252f, -y, 7.528126f}, {-17.256252f, y, 7.528126f}, {-17.845514f, 0, 8.235239f},
               {0.7682208f, 0, 0.640185f});
  b[24] = face({-15.956252f, -y, -8.628126f}, {-15.956252f, y, -8.628126f}, {-16.663366f, 0, -9.217387f},
               {-0.64018387f, 0, 0.7682217f});
  b[25] = face({-17.256252f, -y, -7.528126f}, {-17.256252f, y, -7.528126f}, {-17.845514f, 0, -8.235239f},
               {0.7682208f, 0, -0.640185f});
  // The side jaws close in by about 10 degrees: the opening shrinks from 1.93 at the noses to 1.72
  // at the tips.
  b[26] = face({0.9657143f, -y, -8.628126f}, {0.9657143f, y, -8.628126f}, {0.8617443f, 0, -9.217387f},
               {-0.9847885f, 0, 0.17375737f});
  b[27] = face({-0.9657143f, -y, -8.628126f}, {-0.9657143f, y, -8.628126f}, {-0.8617443f, 0, -9.217387f},
               {0.9847885f, 0, 0.17375737f});
  b[28] = face({0.9657143f, -y, 8.628126f}, {0.9657143f, y, 8.628126f}, {0.8617443f, 0, 9.217387f},
               {-0.9847885f, 0, -0.17375737f});
  b[29] = face({-0.9657143f, -y, 8.628126f}, {-0.9657143f, y, 8.628126f}, {-0.8617443f, 0, 9.217387f},
               {0.9847885f, 0, -0.17375737f});
  // Outer walls: behind the short ends (with cushion friction), behind the long sides (none).
  constexpr float H = 10000;
  b[30] = wall({18.946253f, -H, 10.318126f}, {18.946253f, 0, -10.318126f}, {18.946253f, H, 10.318126f}, {-1, 0, 0},
               0.1f);
  b[31] = wall({-18.946253f, -H, 10.318126f}, {-18.946253f, 0, -10.318126f}, {-18.946253f, H, 10.318126f},
               {1, 0, 0}, 0.1f);
  b[32] = wall({18.946253f, -H, 10.318126f}, {-18.946253f, 0, 10.318126f}, {18.946253f, H, 10.318126f}, {0, 0, -1},
               0);
  b[33] = wall({18.946253f, -H, -10.318126f}, {-18.946253f, 0, -10.318126f}, {18.946253f, H, -10.318126f},
               {0, 0, 1}, 0);
  // Two further frictionless layers 0.2 and 0.4 behind each cushion face.
  b[34] = layer({-16.196253f, -y, 8.828126f}, {-0.92971426f, 0, 8.828126f}, {-16.196253f, y, 8.828126f}, {0, 0, -1});
  // Each layer is longer than the one before, because it follows the slant of the jaws: 0.2 deeper
  // at a slope of 1.2 adds 0.24, so 15.956 becomes 16.196 and then 16.436. Rows 34 and 35 back
  // face 1, 36 and 37 face 0, and the later pairs faces 2 to 5 in order.
  b[35] = layer({-16.436253f, -y, 9.028126f}, {-0.8957143f, 0, 9.028126f}, {-16.436253f, y, 9.028126f}, {0, 0, -1});
  b[36] = layer({16.196253f, -y, 8.828126f}, {0.92971426f, 0, 8.828126f}, {16.196253f, y, 8.828126f}, {0, 0, -1});
  b[37] = layer({16.436253f, -y, 9.028126f}, {0.8957143f, 0, 9.028126f}, {16.436253f, y, 9.028126f}, {0, 0, -1});
  b[38] = layer({16.196253f, -y, -8.828126f}, {0.92971426f, 0, -8.828126f}, {16.196253f, y, -8.828126f}, {0, 0, 1});
  b[39] = layer({16.436253f, -y, -9.028126f}, {0.8957143f, 0, -9.028126f}, {16.436253f, y, -9.028126f}, {0, 0, 1});
  b[40] = layer({-16.196253f, -y, -8.828126f}, {-0.92971426f, 0, -8.828126f}, {-16.196253f, y, -8.828126f},
                {0, 0, 1});
  b[41] = layer({-16.436253f, -y, -9.028126f}, {-0.8957143f, 0, -9.028126f}, {-16.436253f, y, -9.028126f},
                {0, 0, 1});
  b[42] = layer({17.456253f, -y, -7.7681255f}, {17.456253f, 0, 7.7681255f}, {17.456253f, y, -7.7681255f},
                {-1, 0, 0});
  b[43] = layer({17.656254f, -y, -8.008125f}, {17.656254f, 0, 8.008125f}, {17.656254f, y, -8.008125f}, {-1, 0, 0});
  b[44] = layer({-17.456253f, -y, -7.7681255f}, {-17.456253f, 0, 7.7681255f}, {-17.456253f, y, -7.7681255f},
                {1, 0, 0});
  b[45] = layer({-17.656254f, -y, -8.008125f}, {-17.656254f, 0, 8.008125f}, {-17.656254f, y, -8.008125f},
                {1, 0, 0});
  // Rows 46 to 49 keep kind 0, the empty slot.
  return b;
}

const std::array<Hole, 32> kHoles = BuildHoles();
const std::array<Border, 50> kBorders = BuildBorders();

}  // namespace

namespace Holes {
const std::array<Hole, 32>* GetHoles(int type) { return type == BORDERS_8GAME ? &kHoles : nullptr; }
// Counts the real pockets, not the array's 32 entries; loops should stop here.
int GetHoleNum(int type) { return type == BORDERS_8GAME ? 6 : 0; }
const Hole* GetHole(int type, int index) {
  // The index is checked against the array size, not the pocket count. Index 6 therefore yields a
  // valid pointer to an entry of radius 0, so a non-null result does not prove that a pocket
  // exists.
  if (type != BORDERS_8GAME || index < 0 || index >= static_cast<int>(kHoles.size())) return nullptr;
  return &kHoles[index];
}
}  // namespace Holes

namespace Borders {
const std::array<Border, 50>* GetBorders(int type) { return type == BORDERS_8GAME ? &kBorders : nullptr; }
int GetBorderNum(int type) { return type == BORDERS_8GAME ? 46 : 0; }
const Border* GetBorder(int type, int index) {
  // Likewise indices 46 to 49 return an empty element, which callers recognise by pnr 0.
  if (type != BORDERS_8GAME || index < 0 || index >= static_cast<int>(kBorders.size())) return nullptr;
  return &kBorders[index];
}
}  // namespace Borders

}  // namespace pool
