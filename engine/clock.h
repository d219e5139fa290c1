#pragma once
// The engine clock. Time is kept in whole microseconds so that 50 steps of
// 0.02 s are exactly one second and fixed steps never drift from frames.

#include <cstdint>

namespace pool {

class Clock {
 public:
  /// Length of one fixed step, in seconds: 0.02 (50 a second).
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr std::int64_t kFixedMicros = 20000;
  /// The longest frame the clock accepts, in seconds; a longer pause counts as this.
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

  /// Seconds of the current frame (the fixed step inside OnFixedStep).
  float deltaTime() const { return inFixed_ ? kFixedDeltaTime : deltaTime_; }
  /// Seconds since the engine started, at the start of this frame (the fixed time inside OnFixedStep).
  float time() const { return Seconds(inFixed_ ? fixedMicros_ : micros_); }
  /// Seconds since the active scene was loaded.
  float timeSinceLevelLoad() const { return Seconds(micros_ - levelLoadMicros_); }
  /// Seconds of fixed steps run so far.
  float fixedTime() const { return Seconds(fixedMicros_); }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  /// Frames stepped so far (1 during the first frame).
  std::int64_t frameCount() const { return frames_; }
  /// The frame rate the window loop aims at; -1 when unset (as many as it can).
  int targetFrameRate() const { return targetFrameRate_; }
  /// Engine time in microseconds, exact.
  std::int64_t micros() const { return micros_; }

 private:
  friend class Engine;
  static float Seconds(std::int64_t us) { return static_cast<float>(static_cast<double>(us) / 1e6); }

  std::int64_t micros_ = 0;
  std::int64_t fixedMicros_ = 0;
  std::int64_t levelLoadMicros_ = 0;
  std::int64_t frames_ = 0;
  float deltaTime_ = 0;
  int targetFrameRate_ = -1;
  bool inFixed_ = false;
};

}  // namespace pool
