#include "engine/view/layout.h"

namespace pool {

PixelRect LayoutViewport(int w, int h) {
  PixelRect r;
  if (w <= 0 || h <= 0) return r;
  // Integer maths, rounding halves up, so a size always gives the same pixels.
  if (static_cast<long>(w) * 9 > static_cast<long>(h) * 16) {
    r.height = h;
    r.width = static_cast<int>((static_cast<long>(h) * 32 + 9) / 18);
  } else {
    r.width = w;
    r.height = static_cast<int>((static_cast<long>(w) * 18 + 16) / 32);
  }
  r.x = (w - r.width) / 2;
  r.y = (h - r.height) / 2;
  return r;
}

}  // namespace pool
