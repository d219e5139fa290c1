/*
 * Stores, edits and converts RGBA pictures of four bytes per pixel. Pixel access is
 * bounds-checked, so drawing code may run over the edges: reads there give transparent black and
 * writes are dropped. PNG and other image files pass through the stb libraries.
 */
#include "engine/sdl/bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace pool {

Bitmap::Bitmap(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = fill.r;
    pixels[i + 1] = fill.g;
    pixels[i + 2] = fill.b;
    pixels[i + 3] = fill.a;
  }
}

Rgba Bitmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// The effective alpha is coverage times the colour's own alpha. At 0.5, mixing 200 over 100 gives
// 100 + 50 + 0.5, cut to 150; the 0.5 rounds to nearest. Alpha moves towards 255 by the same
// share.
void Bitmap::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  float a = std::clamp(coverage, 0.0f, 1.0f) * (c.a / 255.0f);
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  auto mix = [a](uint8_t dst, uint8_t src) {
    return static_cast<uint8_t>(dst + (src - dst) * a + 0.5f);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
  p[3] = static_cast<uint8_t>(std::min(255.0f, p[3] + a * (255 - p[3]) + 0.5f));
}

// Swaps rows from both ends inwards; with an odd height the middle row stays.
void Bitmap::FlipVertically() {
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &pixels[y * row];
    uint8_t* b = &pixels[(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool WritePng(const std::string& path, const Bitmap& image) {
  if (image.Empty()) return false;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

Bitmap ReadBitmap(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // The last argument makes stb deliver four channels whatever the file holds; n receives the
  // file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  Bitmap img;
  if (!data) return img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace pool
