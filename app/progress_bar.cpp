#include "app/progress_bar.h"

#include "engine/scene_object.h"

namespace pool {

void ProgressBar::SetProgress(float percent) {
  progress = percent;
  if (progress_bar == nullptr) return;
  const float f = (100 - percent) / 100;
  Transform& t = progress_bar->transform();
  t.localScale.x = f * scaleX;
  const float half = f * (PosX_Right - PosX_Left) * 0.5f;
  // A UI bar is placed by its offset; any other object by its local position.
  float& x = progress_bar->hasRect() ? progress_bar->rect().offset.x : t.localPosition.x;
  if (align == 0) x = PosX_Left + half;
  else if (align == 1) x = PosX_Right - half;
}

}  // namespace pool
