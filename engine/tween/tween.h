#pragma once
// Value tweens on the engine clock: a start value, an end value, a length in
// seconds, a curve and a loop style, advanced by the frame time of whoever
// owns the set (a component updates its set every frame, so its tweens stop
// with it).
//
//   TweenSet tweens;
//   tweens.To(Vec3{0, 0, 0}, Vec3{1, 1, 1}, 0.2f, [&](Vec3 s) { t.localScale = s; });
//   ... every frame: tweens.Update(deltaTime);

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/math.h"
#include "engine/tween/ease.h"

namespace pool::tween {

/// How a tween goes on after reaching its end.
enum class Loop {
  Once,      ///< stops on the end value
  Restart,   ///< jumps back to the start and runs again, forever
  PingPong,  ///< runs back to the start, then forward again, forever
};

/// An RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

/// Identifies a started tween in its set; 0 is none.
using TweenId = std::uint64_t;

/// Settings of one tween beyond its values and length.
struct TweenOptions {
  Ease ease = Ease::Linear;
  Loop loop = Loop::Once;
  float delay = 0;                    ///< seconds before the first value is applied
  std::function<void()> onComplete;   ///< runs once when a Once tween ends
};

/// The timing of one tween: elapsed time to the curve's share of the way.
/// Time is counted in whole microseconds, as the engine clock counts it, so
/// ten frames of 0.02 s end a tween of 0.2 s exactly on the tenth.
class Timeline {
 public:
  Timeline(float duration, TweenOptions options);
  /// Advances by `dt` seconds. Returns the share 0..1 to apply, or a negative
  /// value while the delay still runs.
  float Advance(float dt);
  bool finished() const { return finished_; }
  const TweenOptions& options() const { return options_; }

 private:
  std::int64_t durationMicros_;
  std::int64_t delayMicros_;
  TweenOptions options_;
  std::int64_t elapsedMicros_ = 0;
  bool finished_ = false;
};

/// The tweens of one owner.
class TweenSet {
 public:
  TweenSet() = default;
  // A copy (of a component that holds the set) starts with no tweens: the
  // running ones write into their own owner's objects.
  TweenSet(const TweenSet&) {}
  TweenSet& operator=(const TweenSet&) = delete;
  TweenSet(TweenSet&&) = default;
  TweenSet& operator=(TweenSet&&) = default;

  /// Tweens a value from `from` to `to` over `duration` seconds, calling
  /// `apply` with each new value (the first on the first update).
  template <typename T>
  TweenId To(T from, T to, float duration, std::function<void(T)> apply, TweenOptions options = {}) {
    auto step = [from, to, apply = std::move(apply)](float share) { apply(Lerp(from, to, share)); };
    return Add(duration, std::move(options), std::move(step));
  }

  /// Advances every tween by `dt` seconds and applies their values; a Once
  /// tween that ends is removed after its onComplete.
  void Update(float dt);

  /// Stops a tween where it is; its onComplete does not run.
  void Cancel(TweenId id);
  void CancelAll();
  bool IsRunning(TweenId id) const;
  size_t size() const { return tweens_.size(); }

 private:
  struct Entry {
    TweenId id;
    Timeline timeline;
    std::function<void(float)> step;
    bool cancelled = false;
  };
  TweenId Add(float duration, TweenOptions options, std::function<void(float)> step);

  std::vector<std::unique_ptr<Entry>> tweens_;
  TweenId nextId_ = 1;
};

}  // namespace pool::tween
