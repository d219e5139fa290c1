#pragma once
// The logical layout the UI, the pointer and the table's screen points speak
// in: a 16:9 screen that the window scales to fit.

namespace pool {

inline constexpr float kLayoutWidth = 1280;
inline constexpr float kLayoutHeight = 720;

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;  // window pixels, origin at the bottom left
};

/// The largest 16:9 rectangle centred in a drawable of the given size.
PixelRect LayoutViewport(int drawable_width, int drawable_height);

}  // namespace pool
