/*
 * Turns frame times into curve shares and feeds them to the tweens' callbacks. A Timeline
 * accumulates whole microseconds and works out its share from the total, so rounding in the share
 * does not build up. TweenSet::Update advances each entry and calls its step; ended and cancelled
 * entries are only marked, and the sweep at the end of Update removes them.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace pool::tween {

namespace {

std::int64_t Micros(float seconds) {
  if (!(seconds > 0)) return 0;  // negative and NaN lengths count as none
  // The cap of 1e9 seconds keeps the result at 1e15 microseconds, well inside 64 bits.
  return std::llround(std::min(static_cast<double>(seconds), 1e9) * 1e6);
}

}  // namespace

Timeline::Timeline(float duration, TweenOptions options)
    : durationMicros_(Micros(duration)), delayMicros_(Micros(options.delay)), options_(std::move(options)) {}

float Timeline::Advance(float dt) {
  if (finished_) return 1.0f;
  elapsedMicros_ += Micros(dt);
  const std::int64_t run = elapsedMicros_ - delayMicros_;
  if (run < 0) return -1.0f;
  // A tween of no length goes straight to its end.
  if (durationMicros_ == 0) {
    // A looping tween of no length never finishes and gives its end value on each call; returning
    // here also keeps zero out of the divisions below.
    finished_ = options_.loop == Loop::Once;
    return Evaluate(options_.ease, 1.0f);
  }
  float t = static_cast<float>(static_cast<double>(run) / static_cast<double>(durationMicros_));
  switch (options_.loop) {
    case Loop::Once:
      if (t >= 1.0f) {
        finished_ = true;
        t = 1.0f;
      }
      break;
    case Loop::Restart:
      // A run of exactly one length wraps to 0, so a restarting tween need not show its end value.
      t = static_cast<float>(run % durationMicros_) / static_cast<float>(durationMicros_);
      break;
    case Loop::PingPong: {
      const std::int64_t cycle = run % (2 * durationMicros_);
      // With a length of 1 s and a run of 1.25 s, the way back has begun and along is 0.75 s.
      const std::int64_t along = cycle <= durationMicros_ ? cycle : 2 * durationMicros_ - cycle;
      t = static_cast<float>(along) / static_cast<float>(durationMicros_);
      break;
    }
  }
  return Evaluate(options_.ease, t);
}

TweenId TweenSet::Add(float duration, TweenOptions options, std::function<void(float)> step) {
  const TweenId id = nextId_++;
  tweens_.push_back(std::make_unique<Entry>(Entry{id, Timeline(duration, std::move(options)), std::move(step)}));
  return id;
}

void TweenSet::Update(float dt) {
  // Callbacks may start or cancel tweens of this set: walk a fixed count and
  // look entries up by pointer, then sweep.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
    // Entries live on the heap, so this pointer stays valid when a callback adds a tween and the
    // vector grows.
    Entry* entry = tweens_[i].get();
    if (entry->cancelled) continue;
    const float share = entry->timeline.Advance(dt);
    if (share < 0) continue;
    entry->step(share);
    // The step may have cancelled its own tween, in which case onComplete must not run.
    if (entry->timeline.finished() && !entry->cancelled) {
      entry->cancelled = true;
      if (entry->timeline.options().onComplete) {
        // Calls a copy, so the callable outlives its entry should the callback cause the entry to
        // be erased.
        auto done = entry->timeline.options().onComplete;
        done();
      }
    }
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Entry>& e) { return e->cancelled; });
}

void TweenSet::Cancel(TweenId id) {
  // Only marks the entry, since erasing here would disturb an Update in progress; size() still
  // counts it until the sweep.
  for (auto& entry : tweens_)
    if (entry->id == id) entry->cancelled = true;
}

void TweenSet::CancelAll() {
  for (auto& entry : tweens_) entry->cancelled = true;
}

bool TweenSet::IsRunning(TweenId id) const {
  for (const auto& entry : tweens_)
    if (entry->id == id) return !entry->cancelled;
  return false;
}

}  // namespace pool::tween
