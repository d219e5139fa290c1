#pragma once
// Easing curves: each maps the elapsed share t (0..1) of a tween to the share
// of the way from its start value to its end value.

namespace pool::tween {

enum class Ease {
  Linear,     ///< the default curve
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  OutBack,    ///< overshoots slightly, then settles
  InOutSine,
};

/// The curve's value at t; t is held within 0..1 first.
float Evaluate(Ease ease, float t);

}  // namespace pool::tween
