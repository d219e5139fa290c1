/*
 * Computes each easing curve in closed form from a clamped t, without keeping any state.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace pool::tween {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      const float u = t - 1.0f;
      // Passes 1 before settling: at t = 0.8, u is -0.2 and the result is about 1.046.
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutSine:
      return -0.5f * (std::cos(3.14159265358979f * t) - 1.0f);
  }
  return t;
}

}  // namespace pool::tween
