/*
 * Covers how a table snapshot is built, duplicated and counted. Copy and move both carry the balls
 * and the play state, while SetFrame starts a new step from an old one by resetting the clock and
 * the per-step values. In each route next_ ends up null, because it is a bare pointer to a frame
 * this class does not own.
 */
#include "physics/frame.h"

#include "physics/physics_context.h"

#include <utility>

namespace pool {

// A negative count becomes 0, since converting it to the vector's unsigned size would ask for a
// huge allocation.
Frame::Frame(int ballsCount) : Balls(ballsCount > 0 ? ballsCount : 0) {}

Frame::Frame(PhysicsContext& ctx, bool is_default) : Frame(ctx.setup.ballsCount) {
  if (is_default) initDefaultFrame(ctx);
}

Frame::Frame(const Frame& other)
    : Balls(other.Balls),
      is_playing(other.is_playing),
      time(other.time),
      dist_fraction(other.dist_fraction),
      ballballcollisionvolume(other.ballballcollisionvolume),
      ballwallcollisionvolume(other.ballwallcollisionvolume),
      ballpocketvolume(other.ballpocketvolume),
      frame_num(other.frame_num) {}

void Frame::TakePlayState(const Frame& other) {
  is_playing = other.is_playing;
  time = other.time;
  dist_fraction = other.dist_fraction;
  ballballcollisionvolume = other.ballballcollisionvolume;
  ballwallcollisionvolume = other.ballwallcollisionvolume;
  ballpocketvolume = other.ballpocketvolume;
  frame_num = other.frame_num;
  next_ = nullptr;
}

Frame& Frame::operator=(const Frame& other) {
  if (this == &other) return *this;
  Balls = other.Balls;
  TakePlayState(other);
  return *this;
}

// Being noexcept lets a growing std::vector<Frame> move its elements instead of copying every
// ball. next_ keeps its null default.
Frame::Frame(Frame&& other) noexcept
    : Balls(std::move(other.Balls)),
      is_playing(other.is_playing),
      time(other.time),
      dist_fraction(other.dist_fraction),
      ballballcollisionvolume(other.ballballcollisionvolume),
      ballwallcollisionvolume(other.ballwallcollisionvolume),
      ballpocketvolume(other.ballpocketvolume),
      frame_num(other.frame_num) {}

Frame& Frame::operator=(Frame&& other) noexcept {
  if (this == &other) return *this;
  Balls = std::move(other.Balls);
  TakePlayState(other);
  return *this;
}

Frame Frame::CopyOf(const Frame& previousFrame) {
  Frame f(0);
  f.SetFrame(previousFrame);
  return f;
}

void Frame::SetFrame(const Frame& previousFrame) {
  // Without this guard, setting a frame from itself would wipe its own time and volumes.
  if (this == &previousFrame) return;
  Balls = previousFrame.Balls;
  is_playing = previousFrame.is_playing;
  frame_num = previousFrame.frame_num;
  ballballcollisionvolume = previousFrame.ballballcollisionvolume;
  time = 0;
  ballwallcollisionvolume = 0;
  ballpocketvolume = 0;
  dist_fraction = 1;
  next_ = nullptr;
}

// Starts at index 1 to leave out the cue ball, and caps n so a frame smaller than the context's
// setup is not read past its end. With indices 1 to 15 in play and nr equal to index, BALL_FULL
// gives 7 (1 to 7), BALL_HALF gives 7 (9 to 15) and BALL_ANY gives 15; number 8 belongs to neither
// half. An unknown group gives 0.
int Frame::Balls_in_game(const PhysicsContext& ctx, int ball) const {
  int n = ctx.setup.ballsCount;
  if (n > static_cast<int>(Balls.size())) n = static_cast<int>(Balls.size());
  if (n < 2) return 0;
  int count = 0;
  for (int i = 1; i < n; ++i) {
    const Ball& b = Balls[i];
    if (!b.in_game) continue;
    switch (ball) {
      case BALL_HALF: count += b.nr >= 9; break;
      case BALL_FULL: count += b.nr < 8; break;
      case BALL_ANY:
      case BALL_NINE: ++count; break;
      default: break;
    }
  }
  return count;
}

}  // namespace pool
