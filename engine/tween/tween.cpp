#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace pool::tween {

Timeline::Timeline(float duration, TweenOptions options) : duration_(duration), options_(std::move(options)) {}

float Timeline::Advance(float dt) {
  if (finished_) return 1.0f;
  elapsed_ += std::max(dt, 0.0f);
  const float run = elapsed_ - options_.delay;
  if (run < 0) return -1.0f;
  // A tween of no length goes straight to its end.
  if (!(duration_ > 0)) {
    finished_ = options_.loop == Loop::Once;
    return Evaluate(options_.ease, 1.0f);
  }
  float t = run / duration_;
  switch (options_.loop) {
    case Loop::Once:
      if (t >= 1.0f) {
        finished_ = true;
        t = 1.0f;
      }
      break;
    case Loop::Restart:
      t = std::fmod(t, 1.0f);
      break;
    case Loop::PingPong: {
      const float cycle = std::fmod(t, 2.0f);
      t = cycle <= 1.0f ? cycle : 2.0f - cycle;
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
    Entry* entry = tweens_[i].get();
    if (entry->cancelled) continue;
    const float share = entry->timeline.Advance(dt);
    if (share < 0) continue;
    entry->step(share);
    if (entry->timeline.finished() && !entry->cancelled) {
      entry->cancelled = true;
      if (entry->timeline.options().onComplete) {
        auto done = entry->timeline.options().onComplete;
        done();
      }
    }
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Entry>& e) { return e->cancelled; });
}

void TweenSet::Cancel(TweenId id) {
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
