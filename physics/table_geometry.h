#pragma once
// The one table: six pockets and 46 cushion elements, fixed data built once.

#include <array>

#include "physics/vec3.h"

namespace pool {

/// One pocket.
struct Hole {
  /// Centre of the pocket, at cloth-centre height y = 0.
  Vec3 pos;
  /// Aiming point in front of the pocket (used by the computer opponent).
  Vec3 aim;
  /// Pocket radius; capture uses three times this radius.
  float r = 0;

  Hole() = default;
  Hole(const Vec3& a_pos, const Vec3& a_aim, float a_r) : pos(a_pos), aim(a_aim), r(a_r) {}
  void SetHole(const Hole& other) { *this = other; }
  void SetHole(const Vec3& a_pos, const Vec3& a_aim, float a_r) { *this = Hole(a_pos, a_aim, a_r); }
};

/// Kinds of cushion element.
enum BorderKind : int { kBorderPoint = 1, kBorderEdge = 2, kBorderFace = 3, kBorderWall = 4 };

/// One cushion element.
struct Border {
  /// Kind: 1 point r1, 2 edge r1-r2, 3 face (triangle r1 r2 r3 with normal n),
  /// 4 outer wall (plane through r1 with normal n); anything else is an empty slot.
  int pnr = 0;
  Vec3 r1, r2, r3;
  /// Unit normal of kinds 3 and 4, towards the playing area.
  Vec3 n;
  /// Cushion friction coefficient.
  float mu = 0;
  /// Energy loss at a soft impact.
  float loss0 = 0;
  /// Energy loss approached at a hard impact.
  float loss_max = 0;
  /// Normal speed scale of the change from loss0 to loss_max.
  float loss_wspeed = 0;

  Border() = default;
  Border(int a_pnr, const Vec3& a_r1, const Vec3& a_r2, const Vec3& a_r3, const Vec3& a_n, float a_mu,
         float a_loss0, float a_loss_max, float a_loss_wspeed)
      : pnr(a_pnr), r1(a_r1), r2(a_r2), r3(a_r3), n(a_n), mu(a_mu), loss0(a_loss0), loss_max(a_loss_max),
        loss_wspeed(a_loss_wspeed) {}
  void SetBorder(const Border& other) { *this = other; }
};

/// The pocket table. Type 0 is the only table; any other type yields nothing.
namespace Holes {
constexpr int BORDERS_8GAME = 0;
/// The 32 entries of the table (0 to 5 are the pockets); null for any type but 0.
const std::array<Hole, 32>* GetHoles(int type);
/// 6 for type 0, else 0.
int GetHoleNum(int type);
/// The table is fixed data built once; there is nothing to rebuild.
inline void InitAllHoles() {}
/// Pocket `index` of type 0; null for another type or an index outside 0..31.
const Hole* GetHole(int type, int index);
}  // namespace Holes

/// The cushion table. Type 0 is the only table; any other type yields nothing.
namespace Borders {
constexpr int BORDERS_8GAME = 0;
/// Spacing of the extra cushion layers behind each face.
constexpr float xBorder = 0.2f;
/// The 50 entries of the table (0 to 45 are cushion elements, 46 to 49 empty).
const std::array<Border, 50>* GetBorders(int type);
/// 46 for type 0, else 0.
int GetBorderNum(int type);
/// The table is fixed data built once; there is nothing to rebuild.
inline void InitAllBorders() {}
/// Element `index` of type 0; null for another type or an index outside 0..49.
const Border* GetBorder(int type, int index);
}  // namespace Borders

}  // namespace pool
