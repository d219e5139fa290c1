#include "shot/cue_ball_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pool {
namespace {

// The cue controller's two tests, as a table of other balls and the break flag.
struct Table {
  std::vector<Vec3> others;
  bool is_firstshoot = false;
  CueBallDrag::PlaceTest penetrated() const {
    // The returned test captures this, so the Table has to outlive it.
    return [this](const Vec3& p) {
      for (const Vec3& o : others)
        if (Maths::vec_abs(o - p) < 1.050335f) return true;
      return false;
    };
  }
  CueBallDrag::PlaceTest kitchen() const {
    // A ball exactly on the line still counts as inside.
    return [this](const Vec3& p) { return is_firstshoot && p.x > -8.628126f; };
  }
};

TEST(CueBallDrag, EachFrameMovesTheBallOrLeavesItWhereItWas) {
  struct Case {
    const char* what;
    Vec3 from, move;
    bool firstShot;
    std::vector<Vec3> others;
    Vec3 to;
  };
  // Bounds refuse the whole move: 16.5 + 0.3 = 16.8 exceeds 16.731085, so z stays too. The kitchen
  // line drops x alone: -9 + 1 = -8 lies past it. From -8 to -8.5 the ball is still past the line,
  // but x counts because it moves back toward the kitchen.
  const Case cases[] = {
      {"free drag after the break", {0, 0, 0}, {1, 0, 0.5f}, false, {}, {1, 0, 0.5f}},
      {"the pointer's height is ignored", {0, 0, 0}, {1, 3, 0}, false, {}, {1, 0, 0}},
      {"onto another ball: no move", {0, 0, 0}, {1, 0, 0}, false, {{2, 0, 0}}, {0, 0, 0}},
      {"exactly a diameter from a ball is free", {0, 0, 0}, {1, 0, 0}, false, {{1, 0, 1.050335f}}, {1, 0, 0}},
      {"past the bounds in x: not even z moves", {16.5f, 0, 0}, {0.3f, 0, 0.5f}, false, {}, {16.5f, 0, 0}},
      {"past the bounds in z", {0, 0, 8}, {0, 0, 0.2f}, false, {}, {0, 0, 8}},
      {"before the break, past the kitchen line: z only", {-9, 0, 0}, {1, 0, 0.5f}, true, {}, {-9, 0, 0.5f}},
      {"before the break, up to the line", {-9, 0, 0}, {0.3f, 0, 0}, true, {}, {-8.7f, 0, 0}},
      {"before the break, inside the kitchen", {-12, 0, 0}, {-1, 0, 1}, true, {}, {-13, 0, 1}},
      {"re-spotted past the line, a drag back moves x", {-8, 0, 0}, {-0.5f, 0, 0.2f}, true, {}, {-8.5f, 0, 0.2f}},
      {"re-spotted past the line, a drag away moves z only", {-8, 0, 0}, {0.5f, 0, 0.2f}, true, {}, {-8, 0, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh object per case keeps canMoveX from carrying over.
    CueBallDrag drag;
    const Table t{c.others, c.firstShot};
    const Vec3 to = drag.Step(c.from, c.move, t.penetrated(), t.kitchen());
    EXPECT_NEAR(to.x, c.to.x, 1e-5f);
    EXPECT_EQ(to.y, c.to.y);
    EXPECT_NEAR(to.z, c.to.z, 1e-5f);
  }
}

TEST(CueBallDrag, RefusedFrameThenTheNextMovementFromTheSamePlace) {
  CueBallDrag drag;
  const Table t{{{2, 0, 0}}};
  // The candidate (1, 0, 0) is only 1 away from the ball at (2, 0, 0), so the place is kept.
  Vec3 p = drag.Step({0, 0, 0}, {1, 0, 0}, t.penetrated(), t.kitchen());
  EXPECT_EQ(p, Vec3(0, 0, 0));
  // The refused x movement is not saved up: only the new z counts, and (0, 0, 1) is about 2.236
  // from the other ball.
  p = drag.Step(p, {0, 0, 1}, t.penetrated(), t.kitchen());
  EXPECT_EQ(p, Vec3(0, 0, 1));
}

}  // namespace
}  // namespace pool
