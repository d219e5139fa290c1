#pragma once
// A bar that shows what is left: as the percentage grows it shrinks toward
// its left or right end (a timer running out, a download's remaining part).

#include <cstdint>

#include "engine/component.h"

namespace pool {

class ProgressBar : public Component {
 public:
  /// The last percentage set, 0..100.
  float progress = 0;
  /// The bar's x scale at 0 %.
  float scaleX = 1;
  /// The bar's x position with its full width, and where its two ends meet.
  float PosX_Left = 0, PosX_Right = 0;
  /// 0 shrinks toward the left end, 1 toward the right; other values keep the position.
  int32_t align = 0;
  /// The bar that shrinks.
  SceneObject* progress_bar = nullptr;

  /// The bar's x scale := (100 - percent) / 100 of `scaleX`, and its x by `align`.
  void SetProgress(float percent);
};

}  // namespace pool
