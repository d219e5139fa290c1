// A fixed break, hashed: a change that moves a ball by one bit shows here. When a
// change of the results is meant, run the test and take the new values it prints.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "physics/step.h"
#include "physics/test_strike.h"

namespace pool {
namespace {

// Xors each byte in before the multiply, so the result depends on the order of the bytes as well
// as on their values.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
  }
  // Hashes the bit pattern, so 0 and -0, which compare equal, give different hashes.
  void F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Bytes(&u, 4);
  }
  void V(const Vec3& v) { F(v.x), F(v.y), F(v.z); }
  void I(int32_t i) { Bytes(&i, 4); }
};

// Feeds the fields one by one rather than whole structs, which keeps padding bytes out. The order
// of the fields is part of the expected hashes, so adding or moving one changes them all.
uint64_t HashOf(const Frame& end, const BallEvents& events) {
  Fnv f;
  for (const Ball& b : end.Balls) {
    f.V(b.r), f.V(b.v), f.V(b.w), f.V(b.rp);
    f.I(b.in_game);
  }
  for (const BallEvent& e : events.GetEventList()) {
    f.I(e._event), f.I(e.ballnr), f.I(e.ballnr2);
    f.V(e.pos), f.V(e.pos2), f.V(e.v), f.V(e.v2), f.V(e.w), f.V(e.w2);
    f.F(e.timeoffs);
  }
  return f.h;
}

struct GoldenCase { const char* what; TableSetup setup; float force, X, Y; int frames; size_t events; uint64_t hash; };

TEST(Golden, FixedBreaksGiveTheSameTableBitForBit) {
  const GoldenCase cases[] = {
      {"eight-ball break at force 1", TableSetup::EightBall(), 1.0f, 0, 0, 348, 49, 0xb56e3fa643a54d5aull},
      {"eight-ball break at force 1.3 with spin", TableSetup::EightBall(), 1.3f, 0.3f, -0.4f, 264, 67, 0x1afdf0a516d728a1ull},
      {"nine-ball break", TableSetup::NineBall(), 1.0f, 0, 0.2f, 255, 38, 0xf94ee2344ceca807ull},
  };
  for (const GoldenCase& c : cases) {
    // The seed fixes the jitter and the shuffle, so the rack is the same in each run.
    PhysicsContext ctx(c.setup, 2024);
    Frame start(ctx, true);
    testing::Strike(start, {1, 0, 0.01f}, c.force, c.X, c.Y);
    int frames = 0;
    Frame end = SimulateToRest(ctx, start, &frames);
    uint64_t hash = HashOf(end, ctx.events);
    // EXPECT rather than ASSERT lets one run print the new values of all three cases.
    EXPECT_EQ(frames, c.frames) << c.what;
    EXPECT_EQ(ctx.events.GetEventList().size(), c.events) << c.what;
    EXPECT_EQ(hash, c.hash) << c.what << ": 0x" << std::hex << hash;
  }
}

}  // namespace
}  // namespace pool
