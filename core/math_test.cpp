#include "core/math.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

void ExpectNear(Vec3 a, Vec3 b, const char* what, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(Math, EulerTurnsAboutZThenXThenY) {
  struct Case {
    const char* what;
    Vec3 euler, v, expected;
  };
  const Case kCases[] = {
      {"yaw 90 turns forward to right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {"pitch 90 turns forward down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {"roll 90 turns right to up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      // z first: right -> up, then yaw leaves up alone. (y first would give back.)
      {"roll then yaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      // z first: up -> left; x: left stays; y 90: left -> forward.
      {"roll, pitch, then yaw", {90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : kCases) ExpectNear(Quat::Euler(c.euler) * c.v, c.expected, c.what);
}

TEST(Math, EulerAnglesReadBackTheRotation) {
  const Vec3 kAngles[] = {{10, 20, 30}, {350, 5, 270}, {80, 200, 10}, {0, 0, 0}, {300, 359, 1}};
  for (Vec3 a : kAngles) {
    Vec3 back = Quat::Euler(a).EulerAngles();
    ExpectNear(back, a, "angles", 1e-2f);
  }
  // Straight down: the same rotation comes back, whatever split of y and z it picks.
  Quat q = Quat::Euler({90, 30, 40});
  Quat r = Quat::Euler(q.EulerAngles());
  for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) ExpectNear(r * v, q * v, "gimbal", 1e-3f);
}

TEST(Math, LookRotationPointsForward) {
  const Vec3 kDirs[] = {{0, 0, 1}, {1, 0, 0}, {-3, 0, -3}, {0, 1, 0}, {0, -1, 0}, {1, 2, 3}};
  for (Vec3 d : kDirs) ExpectNear(Quat::LookRotation(d) * Vec3{0, 0, 1}, Normalized(d), "look");
  // The up vector leans to the given up.
  Vec3 up = Quat::LookRotation({1, 0, 0}) * Vec3{0, 1, 0};
  ExpectNear(up, {0, 1, 0}, "up");
}

}  // namespace
}  // namespace pool
