#include "match/window/table_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/physics_context.h"

namespace pool {
namespace {

TEST(TableShape, ComesFromTheCushionsAndPocketsThatAct) {
  TableShape s = TableShapeFromGeometry();
  // Six long and short faces and twelve jaws; the friction-free layers behind
  // them are not drawn.
  EXPECT_EQ(s.faces.size(), 18u);
  ASSERT_EQ(s.pockets.size(), 6u);
  EXPECT_NEAR(s.wall_x, 18.946253f, 1e-4);
  EXPECT_NEAR(s.wall_z, 10.318126f, 1e-4);
  EXPECT_NEAR(s.pockets[2].position.x, 17.73426f, 1e-4);
  EXPECT_NEAR(s.pockets[2].radius, 0.845f, 1e-3);
  for (const CushionFace& f : s.faces) {
    EXPECT_FLOAT_EQ(f.a.y, 0);
    EXPECT_FLOAT_EQ(f.b.y, 0);
    // Every face lies inside the walls and faces open table (a jaw faces
    // across its pocket's mouth).
    EXPECT_LE(std::fabs(f.a.x), s.wall_x);
    EXPECT_LE(std::fabs(f.a.z), s.wall_z);
    Vec3 front = (f.a + f.b) * 0.5f + f.normal * 0.3f;
    EXPECT_LT(std::fabs(front.x), s.wall_x - 1.2f) << front.x << "," << front.z;
    EXPECT_LT(std::fabs(front.z), s.wall_z - 1.2f) << front.x << "," << front.z;
  }
  // The long face between the side and corner pocket at +z.
  bool found = false;
  for (const CushionFace& f : s.faces)
    if (std::fabs(f.a.z - 8.628126f) < 1e-4 && std::fabs(f.b.z - 8.628126f) < 1e-4 &&
        std::fabs(std::fabs(f.a.x - f.b.x) - (15.956252f - 0.9657143f)) < 1e-3)
      found = true;
  EXPECT_TRUE(found);
}

TEST(TableMeshes, CoverTheTableAndLeaveThePlayingAreaOpen) {
  TableShape s = TableShapeFromGeometry();
  TableMeshes m = BuildTableMeshes(s);
  EXPECT_FALSE(m.cloth.indices.empty());
  EXPECT_FALSE(m.cushions.indices.empty());
  EXPECT_FALSE(m.holes.indices.empty());
  EXPECT_FALSE(m.frame.indices.empty());
  EXPECT_EQ(m.cloth_y, -s.ball_radius);
  // Rails stay outside the cushion lines, so no rail covers the bed.
  for (const Vertex& v : m.cushions.vertices) {
    bool outside = std::fabs(v.position.x) >= 17.256252f - 1e-3f || std::fabs(v.position.z) >= 8.628126f - 1e-3f;
    EXPECT_TRUE(outside) << v.position.x << "," << v.position.z;
  }
  // Every triangle of the cloth and the rail tops faces up.
  for (const Mesh* mesh : {&m.cloth, &m.pocket_rims}) {
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      Vec3 a = mesh->vertices[mesh->indices[i]].position, b = mesh->vertices[mesh->indices[i + 1]].position,
                c = mesh->vertices[mesh->indices[i + 2]].position;
      EXPECT_GE(Cross(b - a, c - a).y, -1e-6);
    }
  }
}

TEST(BallViews, FollowTheFrame) {
  PhysicsContext ctx(TableSetup::EightBall(), 3);
  Frame frame(ctx, true);
  frame.Balls[5].in_game = false;
  frame.Balls[2].rp = {10, 20, 30};
  std::vector<BallView> views = BallViewsFromFrame(frame);
  ASSERT_EQ(views.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(views[i].number, i);
    EXPECT_FLOAT_EQ(views[i].position.x, frame.Balls[i].r.x);
    EXPECT_FLOAT_EQ(views[i].position.z, frame.Balls[i].r.z);
    EXPECT_NEAR(views[i].radius, 1.050335f / 2, 1e-6);
    EXPECT_EQ(views[i].visible, i != 5);
  }
  EXPECT_FLOAT_EQ(views[2].rotation_deg.y, 20);
}

}  // namespace
}  // namespace pool
