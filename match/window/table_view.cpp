/*
 * Converts simulation data into what the renderer draws. The table's outline is collected from the
 * border and hole tables of one fixed layout, whichever game is racked. Ball views are read out of
 * a Frame, and a racked table is just a temporary Frame passed through that same conversion. No
 * state is kept here between calls.
 */
#include "match/window/table_view.h"

#include <algorithm>
#include <cmath>

#include "physics/physics_context.h"
#include "physics/table_geometry.h"

namespace pool {

TableShape TableShapeFromGeometry() {
  TableShape shape;
  const int type = Borders::BORDERS_8GAME;
  float wall_x = 0, wall_z = 0;
  for (int i = 0; i < Borders::GetBorderNum(type); ++i) {
    const Border* b = Borders::GetBorder(type, i);
    if (!b) continue;
    if (b->pnr == kBorderWall) {
      // The normal's main axis tells which extent this wall sets; the farthest one wins.
      if (std::fabs(b->n.x) > 0.5f) wall_x = std::max(wall_x, std::fabs(b->r1.x));
      if (std::fabs(b->n.z) > 0.5f) wall_z = std::max(wall_z, std::fabs(b->r1.z));
    } else if (b->pnr == kBorderFace && b->mu != 0) {
      // A face has two corners at plus and minus the ball radius on one end and
      // the third at centre height on the other: at centre height it spans from
      // the middle of the pair to the third corner.
      const Vec3* c[3] = {&b->r1, &b->r2, &b->r3};
      // The third corner is the one nearest height 0: with heights 0.5, -0.5 and 0, mid is 2 and
      // the wrapped indices 0 and 1 give the pair.
      int mid = 0;
      for (int k = 1; k < 3; ++k)
        if (std::fabs(c[k]->y) < std::fabs(c[mid]->y)) mid = k;
      Vec3 a = (*c[(mid + 1) % 3] + *c[(mid + 2) % 3]) * 0.5f;
      shape.faces.push_back({{a.x, 0, a.z}, {c[mid]->x, 0, c[mid]->z}, b->n});
    }
  }
  // With no wall found on an axis, the shape keeps its initial extent.
  if (wall_x > 0) shape.wall_x = wall_x;
  if (wall_z > 0) shape.wall_z = wall_z;
  for (int i = 0; i < Holes::GetHoleNum(Holes::BORDERS_8GAME); ++i) {
    const Hole* h = Holes::GetHole(Holes::BORDERS_8GAME, i);
    if (h) shape.pockets.push_back({h->pos, h->r});
  }
  return shape;
}

std::vector<BallView> BallViewsFromFrame(const Frame& frame) {
  std::vector<BallView> views;
  views.reserve(frame.Balls.size());
  for (size_t i = 0; i < frame.Balls.size(); ++i) {
    const Ball& b = frame.Balls[i];
    BallView v;
    // The number is the index in Balls, so hidden balls still get a view and later ones don't
    // shift.
    v.number = static_cast<int>(i);
    v.position = b.r;
    v.rotation_deg = b.rp;
    v.visible = b.in_game;
    if (b.d > 0) v.radius = b.d * 0.5f;
    views.push_back(v);
  }
  return views;
}

}  // namespace pool

namespace pool {

std::vector<BallView> RackedBallViews(RackGame game, uint64_t seed) {
  // Values other than NineBall and OneBall rack eight-ball.
  TableSetup setup = game == RackGame::NineBall  ? TableSetup::NineBall()
                     : game == RackGame::OneBall ? TableSetup::OneBall()
                                                 : TableSetup::EightBall();
  PhysicsContext ctx(setup, seed);
  Frame frame(ctx, true);
  return BallViewsFromFrame(frame);
}

TableShape TableShapeOfGame() { return TableShapeFromGeometry(); }

}  // namespace pool
