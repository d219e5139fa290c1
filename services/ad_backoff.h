#pragma once
// The wait before an ad slot loads again after a failed load: 1 s, then twice
// the last wait, never more than 60 s; a load that succeeds starts it over.
// A failing network is not asked again at once and for ever.

namespace pool {

class LoadBackoff {
 public:
  static constexpr float kFirstSeconds = 1.0f;
  static constexpr float kMostSeconds = 60.0f;

  /// The wait before the next load after a failure, in seconds.
  float NextDelay() {
    const float d = next_;
    next_ = next_ * 2 > kMostSeconds ? kMostSeconds : next_ * 2;
    return d;
  }
  void Reset() { next_ = kFirstSeconds; }

 private:
  float next_ = kFirstSeconds;
};

}  // namespace pool
