#pragma once
// Named timed steps of a match screen on the frame clock: each step runs once
// when its delay has passed, may schedule the next, and is stopped by name or
// all at once (the screens' waits of seconds, stopped by name).

#include <functional>
#include <string>
#include <vector>

namespace pool {

class MatchTimers {
 public:
  /// Runs `step` `seconds` from now under `name`.
  void After(const std::string& name, double seconds, std::function<void()> step) {
    // A step scheduled by a step counts from when that one fell due, so a
    // chain of one-second waits does not drift with the frame length.
    steps_.push_back({name, (running_ ? due_ : now_) + seconds, std::move(step), ++serial_});
  }
  /// Stops every waiting step of `name`.
  void Stop(const std::string& name) {
    std::erase_if(steps_, [&](const Step& s) { return s.name == name; });
  }
  void StopAll() { steps_.clear(); }
  bool Running(const std::string& name) const {
    for (const Step& s : steps_)
      if (s.name == name) return true;
    return false;
  }
  /// Advances the clock and runs the steps that are due, in the order they fall due.
  void Update(double dt) {
    now_ += dt;
    while (true) {
      size_t due = steps_.size();
      for (size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].at <= now_ + 1e-6 &&
            (due == steps_.size() || steps_[i].at < steps_[due].at ||
             (steps_[i].at == steps_[due].at && steps_[i].serial < steps_[due].serial)))
          due = i;
      if (due == steps_.size()) return;
      std::function<void()> step = std::move(steps_[due].step);
      due_ = steps_[due].at;
      steps_.erase(steps_.begin() + static_cast<long>(due));
      running_ = true;
      step();
      running_ = false;
    }
  }
  double now() const { return now_; }

 private:
  struct Step {
    std::string name;
    double at;
    std::function<void()> step;
    long serial;
  };
  std::vector<Step> steps_;
  double now_ = 0;
  double due_ = 0;
  bool running_ = false;
  long serial_ = 0;
};

}  // namespace pool
