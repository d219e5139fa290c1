// Random shots from the rack and along the cushions: every shot must come to rest
// with every ball on the table or properly pocketed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "physics/constants.h"
#include "physics/step.h"
#include "physics/test_strike.h"

namespace pool {
namespace {

// The sanitizer builds run a sample; the normal build runs the full count.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kShotsPerKind = 400;
#else
// Each of the two tests runs this many shots, unless POOL_FUZZ_SHOTS overrides it.
constexpr int kShotsPerKind = 20000;
#endif

int ShotsPerKind() {
  // atoi gives 0 for text that is not a number, and the max turns that into one shot, so a test
  // never runs empty.
  if (const char* env = std::getenv("POOL_FUZZ_SHOTS")) return std::max(1, std::atoi(env));
  return kShotsPerKind;
}

// Cycles through the three games by shot number, so the number alone tells which table a failing
// shot used.
TableSetup SetupFor(int shot) {
  switch (shot % 3) {
    case 0: return TableSetup::EightBall();
    case 1: return TableSetup::NineBall();
    default: return TableSetup::OneBall();
  }
}

struct Shot {
  Vec3 dir;
  float force, X, Y;
  bool masse;
};

Shot RandomShot(Random& rng) {
  // The angle gives a unit direction in the x-z plane. Braced initializers are evaluated left to
  // right, so the random draws always happen in the same order and a seed always gives the same
  // shot.
  float a = rng.Value() * 6.2831853f;
  Shot s{{std::cos(a), 0, std::sin(a)}, 0.05f + rng.Value() * 1.25f, rng.Value() * 2 - 1, rng.Value() * 2 - 1,
         rng.Value() < 0.2f};
  float len = std::sqrt(s.X * s.X + s.Y * s.Y);
  // Pulls a tip offset outside the unit circle back onto its edge: (1, 1) has length 1.414 and
  // becomes about (0.707, 0.707).
  if (len > 1) s.X /= len, s.Y /= len;
  return s;
}

// The cue ball close to a cushion (or a pocket's jaw), clear of every other ball.
bool PlaceNearCushion(Frame& f, Random& rng) {
  const float d = Constant::BALL_D;
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Measured from the cushion line to the ball's centre, so half a diameter plus a small margin
    // keeps the ball from starting inside the cushion.
    float gap = d / 2 + 0.001f + rng.Value() * 1.5f;
    float along = rng.Value() * 2 - 1;
    Vec3 r;
    switch (rng.Range(0, 3)) {
      case 0: r = {along * 17.2f, 0, 8.628126f - gap}; break;
      case 1: r = {along * 17.2f, 0, -8.628126f + gap}; break;
      case 2: r = {17.256252f - gap, 0, along * 8.6f}; break;
      default: r = {-17.256252f + gap, 0, along * 8.6f}; break;
    }
    // Clear of every cushion line (a corner is near two of them) and of every ball.
    const float inX = 17.256252f - d / 2 - 0.001f, inZ = 8.628126f - d / 2 - 0.001f;
    // Needed for the corners: 17.2 along x lies only 0.056 from the end cushion's line at
    // 17.256252, so the centre is pulled back by the ball's radius.
    r.x = std::clamp(r.x, -inX, inX);
    r.z = std::clamp(r.z, -inZ, inZ);
    bool clear = true;
    // Starts at 1 because ball 0 is the one being placed. The frame is written only after a clear
    // spot is found, so a false result leaves it as racked.
    for (size_t i = 1; i < f.Balls.size(); ++i)
      if (Maths::vec_abs(f.Balls[i].r - r) < d * 1.001f) clear = false;
    if (clear) {
      f.Balls[0].r = r;
      return true;
    }
  }
  return false;
}

std::string Describe(int shot, bool nearCushion, const Shot& s) {
  std::ostringstream o;
  o << (nearCushion ? "cushion" : "rack") << " shot " << shot << " dir (" << s.dir.x << "," << s.dir.z << ") force "
    << s.force << " tip (" << s.X << "," << s.Y << ")" << (s.masse ? " masse" : "");
  return o.str();
}

// Empty when the shot ends well; otherwise what went wrong.
std::string RunShot(int shot, bool nearCushion) {
  // Both seeds depend only on the shot number and the kind, so a reported shot can be repeated
  // alone, whichever thread ran it. The context is local too, which leaves nothing shared between
  // shots here.
  PhysicsContext ctx(SetupFor(shot), 1000003ull * shot + (nearCushion ? 7 : 0));
  Frame f(ctx, true);
  Random rng(shot * 2 + (nearCushion ? 1 : 0));
  Shot s = RandomShot(rng);
  // When twenty attempts find no free spot the shot is skipped, and the empty result counts as no
  // failure.
  if (nearCushion && !PlaceNearCushion(f, rng)) return {};
  testing::Strike(f, s.dir, s.force, s.X, s.Y, s.masse);
  int frames = 0;
  Frame end = SimulateToRest(ctx, f, &frames);
  std::string what = Describe(shot, nearCushion, s);
  if (frames >= kMaxShotFrames) return what + ": reached the frame cap";
  for (const Ball& b : end.Balls) {
    if (!Maths::vec_finite(b.r) || !Maths::vec_finite(b.v) || !Maths::vec_finite(b.w) || !Maths::vec_finite(b.rp))
      return what + ": ball " + std::to_string(b.nr) + " not finite";
    // A ball a full diameter or more below y = 0 counts as off the cloth. The cushion limits apply
    // only above that depth, and a ball below it must no longer be in game.
    bool onCloth = b.r.y > -b.d;
    if (b.in_game && onCloth && (std::fabs(b.r.x) > 17.256252f || std::fabs(b.r.z) > 8.628126f))
      return what + ": ball " + std::to_string(b.nr) + " beyond a cushion";
    if (b.in_game && !onCloth) return what + ": ball " + std::to_string(b.nr) + " left under the table";
  }
  // The final positions do not show which pocket took a ball, so the event list is searched for
  // pottings with a negative pocket number.
  for (const BallEvent& e : ctx.events.GetEventList())
    if (e._event == BALL_OUT && e.ballnr2 < 0) return what + ": ball " + std::to_string(e.ballnr) + " potted with pocket -1";
  return {};
}

void RunMany(bool nearCushion) {
  const int total = ShotsPerKind();
  std::atomic<int> next{0};
  std::mutex m;
  std::vector<std::string> failures;
  // hardware_concurrency may return 0, hence the lower bound of one thread; the upper bound is
  // sixteen.
  unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // fetch_add hands out each shot number once, so the threads share the work without fixed
      // ranges. A thread stops at the first number that reaches total.
      for (int shot; (shot = next.fetch_add(1)) < total;) {
        std::string bad = RunShot(shot, nearCushion);
        if (!bad.empty()) {
          std::lock_guard lock(m);
          failures.push_back(bad);
        }
      }
    });
  for (auto& th : pool) th.join();
  // Threads finish in varying order, and sorting makes the reported example the same from run to
  // run.
  std::sort(failures.begin(), failures.end());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(failures.empty()) << failures.size() << " bad shots, e.g. " << failures.front();
}

TEST(Fuzz, RandomShotsFromTheRackEndWell) { RunMany(false); }

TEST(Fuzz, ShotsAlongTheCushionsEndWell) { RunMany(true); }

}  // namespace
}  // namespace pool
