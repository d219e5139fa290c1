#pragma once
// An RGBA picture in memory, rows from the top, and its PNG form.

#include <cstdint>
#include <string>
#include <vector>

namespace pool {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, row 0 at the top

  Bitmap() = default;
  Bitmap(int w, int h, Rgba fill = {0, 0, 0, 0});

  bool Empty() const { return width <= 0 || height <= 0; }
  Rgba At(int x, int y) const;
  void Set(int x, int y, Rgba c);
  /// Alpha-blends c over the pixel with the given coverage 0..1.
  void Blend(int x, int y, Rgba c, float coverage);
  void FlipVertically();
};

/// Writes the picture as a PNG file; false (and nothing written) on failure.
bool WritePng(const std::string& path, const Bitmap& image);
/// Reads a PNG (or any format stb_image knows) into RGBA; an empty picture on failure.
Bitmap ReadBitmap(const std::string& path);

}  // namespace pool
