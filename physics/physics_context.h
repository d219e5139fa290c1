#pragma once
// The state one simulation keeps between steps: the game set-up the cue
// controller supplies, the shot's event log with the rail counter, the rack
// generator and the clock. Each simulation (a shot, a masse preview, each
// device in a test) has its own, so two never share state.

#include <array>

#include "physics/event_log.h"
#include "physics/random.h"
#include "physics/vec3.h"

namespace pool {

class Log;

/// Which game the table is set for, and where the match scene's rack markers are.
struct TableSetup {
  /// Balls in a frame: 16 eight-ball, 10 nine-ball, 2 one-ball.
  int ballsCount = 16;
  bool isNineBallGame = false;
  bool isOneBall = false;
  /// Rack markers of nine-ball: ball k goes to marker k - 1 (the 9 in the centre).
  std::array<Vec3, 9> mNineBallPositions = NineBallDiamond();
  /// The one-ball game's spot for ball 1.
  Vec3 oneBallPosition{8.628126f, 0, 0};

  static TableSetup EightBall();
  static TableSetup NineBall();
  static TableSetup OneBall();
  /// The diamond at the eight-ball spacing with its apex on the foot spot.
  static std::array<Vec3, 9> NineBallDiamond();
};

class PhysicsContext {
 public:
  explicit PhysicsContext(TableSetup a_setup = {}, uint64_t seed = 1, Log* a_log = nullptr)
      : setup(a_setup), random(seed), log(a_log) {}
  PhysicsContext(const PhysicsContext&) = delete;
  PhysicsContext& operator=(const PhysicsContext&) = delete;

  /// The game set-up; do not change it while a shot worker runs.
  TableSetup setup;
  /// The shot's event log, its counters and the rail counter (locked inside).
  BallEvents events;
  /// Draws of racking, in the order they are made (main thread).
  Random random;
  /// The engine's fixed-step clock in seconds, kept current by the owner (main thread).
  float fixedTime = 0;
  /// Where warnings go; none when null.
  Log* log = nullptr;
  /// Contacts resolved in one step at most; a longer chain is cut with a log line.
  int maxContactsPerStep = 1000;
};

}  // namespace pool
