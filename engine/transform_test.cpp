/*
 * Checks the transform chain through real engine objects, and the rectangle layout on plain
 * values. The object tests build small hierarchies and compare world results after moving, turning
 * and reparenting, while the layout test runs a table of placements in one fixed parent.
 */
#include "engine/transform.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace pool {
namespace {

// Compares each axis on its own, so a failure shows which component is off; angles are given a
// wider tolerance by the callers.
void ExpectNear(Vec3 a, Vec3 b, const char* what, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(Transform, WorldFollowsTheParents) {
  Engine engine;
  auto& parent = engine.CreateObject("Parent");
  parent.transform().localPosition = {1, 0, 0};
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().localScale = {2, 2, 2};
  auto& child = engine.CreateObject("Child", &parent);
  child.transform().localPosition = {1, 0, 0};
  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about y to (0, 0, -2), then
  // moved by the parent's (1, 0, 0).
  ExpectNear(child.transform().position(), {1, 0, -2}, "world position");
  child.transform().SetPosition({5, 1, 5});
  ExpectNear(child.transform().position(), {5, 1, 5}, "set world position");
  ExpectNear(child.transform().eulerAngles(), {0, 90, 0}, "inherits the turn", 1e-3f);

  // Moving under another parent keeps the world placement unless told otherwise.
  auto& other = engine.CreateObject("Other");
  other.transform().localPosition = {0, 10, 0};
  child.SetParent(&other);
  ExpectNear(child.transform().position(), {5, 1, 5}, "kept on reparent", 1e-4f);
  EXPECT_EQ(parent.children().size(), 0u);
  EXPECT_EQ(other.children().size(), 1u);
  child.SetParent(nullptr, false);
  // Under the second parent the local position became (5, 1, 5) - (0, 10, 0) = (5, -9, 5); passing
  // false keeps those numbers, which without a parent are the world position.
  ExpectNear(child.transform().position(), {5, -9, 5}, "local kept", 1e-4f);
}

TEST(Transform, LookAtTurnsTowardsTheTarget) {
  Engine engine;
  auto& cam = engine.CreateObject("Camera");
  cam.transform().localPosition = {0, 5, 0};
  cam.transform().LookAt({5, 5, 0});
  ExpectNear(cam.transform().forward(), {1, 0, 0}, "forward");
  ExpectNear(cam.transform().eulerAngles(), {0, 90, 0}, "yaw 90", 1e-3f);
  // The direction is now parallel to the default up vector, the case where up alone cannot settle
  // the roll, so only forward is checked.
  cam.transform().LookAt({0, 0, 0});
  ExpectNear(cam.transform().forward(), {0, -1, 0}, "straight down");
}

TEST(Transform, AnObjectCannotGoUnderItsOwnChild) {
  Engine engine;
  std::vector<std::string> lines;
  engine.log().SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto& a = engine.CreateObject("A");
  auto& b = engine.CreateObject("B", &a);
  // The refused call must leave both links as they were and log exactly one line.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(LayoutRect, PlacesInsideTheParent) {
  const Rect parent{0, 0, 800, 600};
  struct Case {
    const char* what;
    LayoutRect rt;
    Rect expected;
  };
  // In the top-left case the pivot lands at (0 + 5, 600 - 5) = (5, 595), and a height of 40 below
  // it puts the lower edge at 555.
  const Case kCases[] = {
      {"centred fixed size", {{0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}}, {350, 275, 100, 50}},
      {"offset from the centre", {{10, -20}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}}, {360, 255, 100, 50}},
      {"stretched with a margin", {{0, 0}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}}, {10, 10, 780, 580}},
      {"top-left corner, pivot top-left", {{5, -5}, {0, 1}, {0, 1}, {0, 1}, {100, 40}}, {5, 555, 100, 40}},
      {"bottom bar", {{0, 0}, {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}}, {0, 0, 800, 60}},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.rt.RectIn(parent), c.expected) << c.what;
}

}  // namespace
}  // namespace pool
