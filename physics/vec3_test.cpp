/*
 * Checks the vector functions, the table constants, the quaternion conversions and the random
 * generator that the simulation builds on. The emphasis is on inputs where a plain formula would
 * divide by zero, give NaN or lose a rotation, and on conventions such as handedness and turning
 * order. Exact comparison is used where the arithmetic has no rounding to forgive, and a tolerance
 * where sine, cosine or arc cosine are involved.
 */
#include "physics/vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/constants.h"
#include "physics/quaternion.h"
#include "physics/random.h"

namespace pool {
namespace {

using namespace Maths;

TEST(Maths, FunctionsOnPlainVectors) {
  Vec3 a{1, 2, 3}, b{4, -5, 6};
  EXPECT_FLOAT_EQ(vec_abssq(a), 14);
  EXPECT_FLOAT_EQ(vec_abs({3, 4, 0}), 5);
  EXPECT_FLOAT_EQ(vec_mul(a, b), 12);
  // The first component is 2 * 6 - 3 * -5 = 27; swapping the arguments would flip all three signs.
  EXPECT_EQ(vec_cross(a, b), Vec3(27, 6, -13));
  EXPECT_EQ(vec_proj({2, 3, 0}, {5, 0, 0}), Vec3(2, 0, 0));
  EXPECT_EQ(vec_ncomp({2, 3, 0}, {5, 0, 0}), Vec3(0, 3, 0));
  EXPECT_FLOAT_EQ(vec_ndist({0, 2, 0}, {-1, 0, 0}, {1, 0, 0}), 2);
  // The height difference 3 - 1 = 2 is doubled by the normal's length, so callers wanting a true
  // distance must pass a unit normal.
  EXPECT_FLOAT_EQ(plane_dist({0, 3, 0}, {0, 1, 0}, {0, 2, 0}), 4);  // n is not normalised
  Vec3 u = vec_unit({0, 0, -7});
  EXPECT_EQ(u, Vec3(0, 0, -1));
}

TEST(Maths, DegenerateInputs) {
  struct Case { const char* what; Vec3 got, want; };
  float tiny = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {"projection on zero returns the vector", vec_proj({1, 2, 3}, {}), {1, 2, 3}},
      {"normal part against zero is zero", vec_ncomp({1, 2, 3}, {}), {}},
      {"unit of zero is zero", vec_unit({}), {}},
      {"rotation by 0 changes nothing", rot_ax({1, 2, 3}, {0, 1, 0}, 0), {1, 2, 3}},
      {"rotation about a zero axis changes nothing", rot_ax({1, 2, 3}, {}, 1), {1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(vec_ndist({5, 5, 5}, {1, 1, 1}, {1, 1, 1}), 0) << "degenerate line";
  // Any length that is not exactly zero still divides.
  EXPECT_EQ(vec_unit({1e-19f, 0, 0}), Vec3(1, 0, 0));
  EXPECT_EQ(vec_unit({tiny, 0, 0}), Vec3()) << "its square underflows to a zero length";
  // 1e-6 squares to 1e-12, well under the limit of about 1e-10. 1e-5 squares to about 1e-10, which
  // is not below it, so vectors count as equal up to a distance of roughly 1e-5.
  EXPECT_TRUE(vec_equal({0, 0, 0}, {1e-6f, 0, 0}));
  EXPECT_FALSE(vec_equal({0, 0, 0}, {1e-5f, 0, 0}));
}

// Rounding can push the cosine of parallel unit vectors slightly past 1, where acos returns NaN. A
// zero vector stays zero in vec_unit, so its cosine is 0 and the angle pi/2.
TEST(Maths, AngleOfParallelVectorsIsNotNaN) {
  struct Case { const char* what; Vec3 a, b; float want; };
  const Case cases[] = {
      {"same direction", {0.1f, 0.2f, 0.3f}, {0.3f, 0.6f, 0.9f}, 0},
      {"opposite", {0.1f, 0.2f, 0.3f}, {-0.3f, -0.6f, -0.9f}, 3.14159274f},
      {"right angle", {1, 0, 0}, {0, 0, 1}, 1.5707964f},
      {"zero vector", {}, {1, 0, 0}, 1.5707964f},
  };
  for (const Case& c : cases) {
    float got = vec_angle(c.a, c.b);
    EXPECT_FALSE(std::isnan(got)) << c.what;
    // The tolerance is wide because acos is steep near 1: a cosine short by 6e-8 already gives an
    // angle of 3.5e-4.
    EXPECT_NEAR(got, c.want, 1e-3f) << c.what;
  }
}

// A quarter turn about +z carries x to +y; a left-handed version would end at -y.
TEST(Maths, RotationAboutAnAxisIsRightHanded) {
  Vec3 r = rot_ax({1, 0, 0}, {0, 0, 1}, 1.5707964f);
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 1, 1e-6f);
  EXPECT_NEAR(r.z, 0, 1e-6f);
}

TEST(Constant, TableValues) {
  // Half the table's length and width are the planes of the cushion faces in the geometry table,
  // so both must change together.
  EXPECT_EQ(Constant::TABLE_L / 2, 17.256252f);
  EXPECT_EQ(Constant::TABLE_W / 2, 8.628126f);
  EXPECT_EQ(Constant::TABLE_L / Constant::rateWithOpenGL, Constant::options_table_size);
  // A solid ball of unit mass has inertia 2/5 * r * r, which equals d * d / 10.
  EXPECT_NEAR(Constant::BALL_D * Constant::BALL_D / 10, Constant::BALL_I, 1e-8f);
  EXPECT_EQ(-Constant::BALL_D / 2, -0.5251675f);
  EXPECT_EQ(Constant::POCKET_BALL_Y, -5 * Constant::BALL_D);
  EXPECT_EQ(Constant::FRAMERATE, 50);
}

// Turning about x first would leave the x axis in place and the z turn would then end at y, so
// this probe tells the two orders apart.
TEST(Quaternion, EulerOrderIsZThenXThenY) {
  // 90 degrees about z then 90 about x: x -> y -> z.
  Quaternion q = Quaternion::Euler({90, 0, 90});
  Vec3 r = q.Rotate({1, 0, 0});
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 0, 1e-6f);
  EXPECT_NEAR(r.z, 1, 1e-6f);
  // 90 about x then 90 about y: y -> z -> x.
  r = Quaternion::Euler({90, 90, 0}).Rotate({0, 1, 0});
  EXPECT_NEAR(r.x, 1, 1e-6f);
  EXPECT_NEAR(r.y, 0, 1e-6f);
  EXPECT_NEAR(r.z, 0, 1e-6f);
}

TEST(Quaternion, EulerAnglesGiveTheSameRotationBack) {
  Random rng(7);
  const Vec3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 500; ++k) {
    Vec3 e{rng.Value() * 360, rng.Value() * 360, rng.Value() * 360};
    // At 90 and 270 degrees the y and z turns act about the same line, so only their combination
    // is defined and the conversion back needs separate care.
    if (k % 50 == 0) e.x = 90;  // straight down the y axis
    if (k % 50 == 1) e.x = 270;
    Quaternion q = Quaternion::Euler(e);
    Vec3 back = q.eulerAngles();
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0);
      EXPECT_LT(a, 360);
    }
    Quaternion q2 = Quaternion::Euler(back);
    // Different angle triples can describe one rotation, so the turned axes are compared instead
    // of the angles. Three axes fix a rotation completely.
    for (const Vec3& p : probes) {
      Vec3 a = q.Rotate(p), b = q2.Rotate(p);
      EXPECT_NEAR(a.x, b.x, 2e-3f) << k;
      EXPECT_NEAR(a.y, b.y, 2e-3f) << k;
      EXPECT_NEAR(a.z, b.z, 2e-3f) << k;
    }
  }
}

TEST(Random, RangeIncludesBothEndsAndValueStaysInUnit) {
  Random rng(3);
  bool lo = false, hi = false;
  // With seven possible values, 2000 draws make missing an end practically impossible, and the
  // fixed seed makes the outcome repeatable.
  for (int i = 0; i < 2000; ++i) {
    int v = rng.Range(2, 8);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 8);
    lo |= v == 2;
    hi |= v == 8;
    float f = rng.Value();
    ASSERT_GE(f, 0);
    ASSERT_LE(f, 1);
  }
  EXPECT_TRUE(lo && hi);
  // Equal seeds must give equal sequences, or a shot could not be replayed from its seed.
  Random a(11), b(11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
}  // namespace pool
