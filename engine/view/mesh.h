#pragma once
// Triangle meshes built in code: the ball sphere, the cue and the table pieces.

#include <cstdint>
#include <vector>

#include "engine/view/math3d.h"

namespace pool {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

  void AddQuad(Vertex a, Vertex b, Vertex c, Vertex d);  // a b c d around the quad
  void Append(const Mesh& other);
};

/// A unit-radius sphere; uv follows the ball pictures (u around local y, v = 0
/// at the north pole).
Mesh MakeSphere(int latitude_steps = 18, int longitude_steps = 28);
/// A tapered round rod along local +z from z = 0 (radius r0) to z = length
/// (radius r1); u runs along the length.
Mesh MakeRod(float length, float r0, float r1, int sides = 16);
/// A flat disc in the plane y = height, facing up.
Mesh MakeDisc(Vec3 center, float radius, int steps = 32);

/// The table as the renderer needs it, in table units.
struct CushionFace {
  Vec3 a, b;      // ends of the face at the ball-centre height
  Vec3 normal;    // towards the playing area
};

struct PocketShape {
  Vec3 position;
  float radius = 0;
};

struct TableShape {
  std::vector<CushionFace> faces;
  std::vector<PocketShape> pockets;
  float wall_x = 18.946253f;  // outer walls behind the short cushions
  float wall_z = 10.318126f;  // and behind the long cushions
  float ball_radius = 0.5251675f;
  float frame_width = 1.69f;
};

struct TableMeshes {
  Mesh cloth;        // the playing surface
  Mesh cushions;     // rails built from the cushion faces
  Mesh pocket_rims;  // rail-height plates around the pocket holes
  Mesh holes;        // dark discs and walls of the pockets
  Mesh frame;        // the wooden frame around it all
  float cloth_y = 0, cushion_top = 0, frame_top = 0;
};

TableMeshes BuildTableMeshes(const TableShape& shape);

}  // namespace pool
