#pragma once
// A picture as plain pixels, for the layers that hand pictures to the window
// (the interface's pictures, the table's textures).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pool {

/// RGBA pixels, rows from the top.
struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes
  bool Valid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  }
};

}  // namespace pool
