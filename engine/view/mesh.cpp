#include "engine/view/mesh.h"

#include <algorithm>
#include <cmath>

namespace pool {


namespace {
constexpr float kPi = 3.14159265358979f;

Vertex V(Vec3 p, Vec3 n, Vec2 uv = {}) { return {p, n, uv}; }

// Plan-view texture coordinates: the cloth and frame pictures repeat over the table.
Vec2 PlanUv(Vec3 p, float scale) { return {p.x * scale, p.z * scale}; }
}  // namespace

void Mesh::AddQuad(Vertex a, Vertex b, Vertex c, Vertex d) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::Append(const Mesh& other) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

Mesh MakeSphere(int lat_steps, int lon_steps) {
  Mesh m;
  for (int j = 0; j <= lat_steps; ++j) {
    float v = static_cast<float>(j) / lat_steps;
    float th = (0.5f - v) * kPi;  // latitude, +90 at v = 0
    for (int i = 0; i <= lon_steps; ++i) {
      float u = static_cast<float>(i) / lon_steps;
      float ph = u * 2 * kPi;
      Vec3 p{std::cos(th) * std::cos(ph), std::sin(th), std::cos(th) * std::sin(ph)};
      m.vertices.push_back(V(p, p, {u, v}));
    }
  }
  int row = lon_steps + 1;
  for (int j = 0; j < lat_steps; ++j)
    for (int i = 0; i < lon_steps; ++i) {
      uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      // Counter-clockwise from outside in a right-handed frame.
      m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
    }
  return m;
}

Mesh MakeRod(float length, float r0, float r1, int sides) {
  Mesh m;
  float slope = (r0 - r1) / length;
  for (int i = 0; i <= sides; ++i) {
    float a = 2 * kPi * i / sides;
    Vec3 dir{std::cos(a), std::sin(a), 0};
    Vec3 n = gfx::Normalize(Vec3{dir.x, dir.y, slope});
    float v = static_cast<float>(i) / sides;
    m.vertices.push_back(V(dir * r0, n, {0, v}));
    m.vertices.push_back(V(dir * r1 + Vec3{0, 0, length}, n, {1, v}));
  }
  for (int i = 0; i < sides; ++i) {
    uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
  }
  // Butt cap.
  auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back(V({0, 0, length}, {0, 0, 1}, {1, 0}));
  for (int i = 0; i <= sides; ++i) {
    float a = 2 * kPi * i / sides;
    m.vertices.push_back(V({std::cos(a) * r1, std::sin(a) * r1, length}, {0, 0, 1}, {1, 0}));
  }
  for (int i = 0; i < sides; ++i) m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
  return m;
}

Mesh MakeDisc(Vec3 c, float radius, int steps) {
  Mesh m;
  m.vertices.push_back(V(c, {0, 1, 0}, {0.5f, 0.5f}));
  for (int i = 0; i <= steps; ++i) {
    float a = 2 * kPi * i / steps;
    Vec3 p{c.x + std::cos(a) * radius, c.y, c.z + std::sin(a) * radius};
    m.vertices.push_back(V(p, {0, 1, 0}, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f}));
  }
  // Seen from above (+y) in a right-handed frame, x then z runs clockwise, so
  // the winding is reversed to face up.
  for (int i = 0; i < steps; ++i) m.indices.insert(m.indices.end(), {0u, uint32_t(i + 2), uint32_t(i + 1)});
  return m;
}

namespace {

// A horizontal quad facing up, corners given in any order around it.
void AddUpQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float uv_scale) {
  Vec3 up{0, 1, 0};
  // The diagonals' cross product stays right when one corner pair coincides.
  Vec3 n = Cross(c - a, d - b);  // up when a, b, c, d turn counter-clockwise about +y
  Vertex va = V(a, up, PlanUv(a, uv_scale)), vb = V(b, up, PlanUv(b, uv_scale)),
         vc = V(c, up, PlanUv(c, uv_scale)), vd = V(d, up, PlanUv(d, uv_scale));
  if (n.y >= 0) m.AddQuad(va, vb, vc, vd);
  else m.AddQuad(vd, vc, vb, va);
}

// A vertical quad over the plan segment p-q from y0 to y1, facing along n.
void AddWall(Mesh& m, Vec3 p, Vec3 q, float y0, float y1, Vec3 n, float uv_scale) {
  Vec3 a{p.x, y0, p.z}, b{q.x, y0, q.z}, c{q.x, y1, q.z}, d{p.x, y1, p.z};
  float len = Length(q - p);
  Vertex va = V(a, n, {0, y0 * uv_scale}), vb = V(b, n, {len * uv_scale, y0 * uv_scale}),
         vc = V(c, n, {len * uv_scale, y1 * uv_scale}), vd = V(d, n, {0, y1 * uv_scale});
  Vec3 face = Cross(b - a, d - a);
  if (Dot(face, n) >= 0) m.AddQuad(va, vb, vc, vd);
  else m.AddQuad(vd, vc, vb, va);
}

// A rectangle [x0,x1] x [z0,z1] at height y with a round hole, as a ring of
// quads from the hole's edge (clipped to the rectangle) out to the rectangle.
void AddHoledPlate(Mesh& m, float x0, float x1, float z0, float z1, float y, Vec3 c, float r, float uv_scale) {
  const int steps = 48;
  for (int i = 0; i < steps; ++i) {
    auto edge = [&](int k, Vec3* inner, Vec3* outer) {
      float a = 2 * kPi * k / steps;
      Vec3 d{std::cos(a), 0, std::sin(a)};
      float t = 1e9f;
      if (d.x > 1e-6f) t = std::min(t, (x1 - c.x) / d.x);
      if (d.x < -1e-6f) t = std::min(t, (x0 - c.x) / d.x);
      if (d.z > 1e-6f) t = std::min(t, (z1 - c.z) / d.z);
      if (d.z < -1e-6f) t = std::min(t, (z0 - c.z) / d.z);
      t = std::max(t, 0.0f);
      *outer = Vec3{c.x + d.x * t, y, c.z + d.z * t};
      float ri = std::min(r, t);
      *inner = Vec3{c.x + d.x * ri, y, c.z + d.z * ri};
    };
    Vec3 i0, o0, i1, o1;
    edge(i, &i0, &o0);
    edge(i + 1, &i1, &o1);
    AddUpQuad(m, i0, o0, o1, i1, uv_scale);
  }
}

bool SamePoint(Vec3 a, Vec3 b) { return Length(a - b) < 1e-3f; }

}  // namespace

TableMeshes BuildTableMeshes(const TableShape& s) {
  TableMeshes t;
  const float R = s.ball_radius;
  t.cloth_y = -R;
  t.cushion_top = 0.16f;
  t.frame_top = 0.32f;
  // Big repeats keep a texel near a screen pixel, so the software renderer
  // mostly magnifies (bilinear) instead of blending two mip levels.
  const float cloth_uv = 1.0f / 12.0f, wood_uv = 1.0f / 12.0f;
  const float wx = s.wall_x, wz = s.wall_z;

  AddUpQuad(t.cloth, {-wx, -R, -wz}, {wx, -R, -wz}, {wx, -R, wz}, {-wx, -R, wz}, cloth_uv);

  // Rails: each face swept back to the outer wall nearest it.
  for (const CushionFace& f : s.faces) {
    Vec3 mid = (f.a + f.b) * 0.5f;
    bool to_x = (wx - std::fabs(mid.x)) < (wz - std::fabs(mid.z));
    auto back = [&](Vec3 p) {
      return to_x ? Vec3{mid.x > 0 ? wx : -wx, p.y, p.z} : Vec3{p.x, p.y, mid.z > 0 ? wz : -wz};
    };
    Vec3 a{f.a.x, t.cushion_top, f.a.z}, b{f.b.x, t.cushion_top, f.b.z};
    Vec3 ab = back(a), bb = back(b);
    AddUpQuad(t.cushions, a, b, bb, ab, cloth_uv);
    AddWall(t.cushions, f.a, f.b, -R, t.cushion_top, gfx::Normalize(Vec3{f.normal.x, 0, f.normal.z}), cloth_uv);
    // Open ends (at the pockets) get an end wall facing away from the rail.
    for (int end = 0; end < 2; ++end) {
      Vec3 p = end == 0 ? f.a : f.b;
      Vec3 other = end == 0 ? f.b : f.a;
      bool shared = false;
      for (const CushionFace& g : s.faces)
        if (&g != &f && (SamePoint(p, g.a) || SamePoint(p, g.b))) shared = true;
      if (shared) continue;
      Vec3 pb = back(p);
      Vec3 along = gfx::Normalize(Vec3{p.x - other.x, 0, p.z - other.z});
      AddWall(t.cushions, p, pb, -R, t.cushion_top, along, cloth_uv);
    }
  }

  // Pockets: the hole at the bottom, its wall, and a plate at rail height
  // filling the space between the rail ends around it.
  for (const PocketShape& p : s.pockets) {
    Vec3 c = p.position;
    t.holes.Append(MakeDisc({c.x, -R + 0.01f, c.z}, p.radius));
    const int steps = 32;
    for (int i = 0; i < steps; ++i) {
      float a0 = 2 * kPi * i / steps, a1 = 2 * kPi * (i + 1) / steps;
      Vec3 q0{c.x + std::cos(a0) * p.radius, 0, c.z + std::sin(a0) * p.radius};
      Vec3 q1{c.x + std::cos(a1) * p.radius, 0, c.z + std::sin(a1) * p.radius};
      Vec3 inward = gfx::Normalize(Vec3{c.x - (q0.x + q1.x) / 2, 0, c.z - (q0.z + q1.z) / 2});
      AddWall(t.holes, q0, q1, -R - 0.5f, t.cushion_top, inward, 1);
    }
    // The plate spans from the pocket towards the walls, up to the nearest rail ends.
    bool side = std::fabs(c.x) < 1.0f;
    float x0, x1, z0, z1;
    float zn = c.z > 0 ? 1.0f : -1.0f, xn = c.x > 0 ? 1.0f : -1.0f;
    if (side) {
      float inner = wz - 1.7f;
      x0 = -1.0f;
      x1 = 1.0f;
      z0 = zn > 0 ? inner : -wz;
      z1 = zn > 0 ? wz : -inner;
    } else {
      x0 = xn > 0 ? wx - 2.4f : -wx;
      x1 = xn > 0 ? wx : -wx + 2.4f;
      z0 = zn > 0 ? wz - 2.4f : -wz;
      z1 = zn > 0 ? wz : -wz + 2.4f;
    }
    AddHoledPlate(t.pocket_rims, x0, x1, z0, z1, t.cushion_top - 0.005f, c, p.radius, cloth_uv);
  }

  // Frame: a band around the outer walls, its inner lip and outer sides.
  float fx = wx + s.frame_width, fz = wz + s.frame_width, ft = t.frame_top, fb = -3.0f;
  AddUpQuad(t.frame, {-fx, ft, wz}, {fx, ft, wz}, {fx, ft, fz}, {-fx, ft, fz}, wood_uv);
  AddUpQuad(t.frame, {-fx, ft, -fz}, {fx, ft, -fz}, {fx, ft, -wz}, {-fx, ft, -wz}, wood_uv);
  AddUpQuad(t.frame, {wx, ft, -wz}, {fx, ft, -wz}, {fx, ft, wz}, {wx, ft, wz}, wood_uv);
  AddUpQuad(t.frame, {-fx, ft, -wz}, {-wx, ft, -wz}, {-wx, ft, wz}, {-fx, ft, wz}, wood_uv);
  AddWall(t.frame, {-wx, 0, wz}, {wx, 0, wz}, t.cushion_top - 0.2f, ft, {0, 0, -1}, wood_uv);
  AddWall(t.frame, {-wx, 0, -wz}, {wx, 0, -wz}, t.cushion_top - 0.2f, ft, {0, 0, 1}, wood_uv);
  AddWall(t.frame, {wx, 0, -wz}, {wx, 0, wz}, t.cushion_top - 0.2f, ft, {-1, 0, 0}, wood_uv);
  AddWall(t.frame, {-wx, 0, -wz}, {-wx, 0, wz}, t.cushion_top - 0.2f, ft, {1, 0, 0}, wood_uv);
  AddWall(t.frame, {-fx, 0, fz}, {fx, 0, fz}, fb, ft, {0, 0, 1}, wood_uv);
  AddWall(t.frame, {-fx, 0, -fz}, {fx, 0, -fz}, fb, ft, {0, 0, -1}, wood_uv);
  AddWall(t.frame, {fx, 0, -fz}, {fx, 0, fz}, fb, ft, {1, 0, 0}, wood_uv);
  AddWall(t.frame, {-fx, 0, -fz}, {-fx, 0, fz}, fb, ft, {-1, 0, 0}, wood_uv);
  return t;
}

}  // namespace pool

