#pragma once
// TrueType text: glyphs rasterised on demand (stb_truetype), UTF-8 decoding and
// line layout with wrapping. Right-to-left text arrives already shaped and in
// display order, so layout always runs left to right.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdl/bitmap.h"

namespace pool {

/// Code points of a UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

struct Glyph {
  int width = 0, height = 0;  // bitmap size in pixels
  int x_offset = 0, y_offset = 0;  // from the pen on the baseline to the bitmap's top left (y down)
  float advance = 0;
  std::vector<uint8_t> coverage;  // width * height, 0..255
};

struct PlacedGlyph {
  uint32_t code_point = 0;
  float x = 0;  // pen position on the baseline, from the left of its line
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float line_height = 0;  // baseline to baseline
  float ascent = 0;       // top of a line to its baseline
  float width = 0;        // widest line
  float Height() const { return line_height * static_cast<float>(lines.size()); }
};

class Font {
 public:
  ~Font();
  /// Loads a TrueType file; null when it cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::string& path);
  /// The DejaVu Sans face of fonts-dejavu-core.
  static std::string DefaultPath(bool bold = false);

  /// The glyph of a code point at a pixel height (cached).
  const Glyph& GetGlyph(uint32_t code_point, float pixel_size);
  float Ascent(float pixel_size) const;
  float LineHeight(float pixel_size) const;
  bool HasGlyph(uint32_t code_point) const;

  /// Lays out a text; with max_width > 0 words wrap onto new lines where a line
  /// would grow wider. '\n' always breaks.
  TextLayout Layout(std::string_view text, float pixel_size, float max_width = 0);
  /// The width of the text on one line per '\n' (no wrapping).
  float PreferredWidth(std::string_view text, float pixel_size);

  /// Draws a text into a picture, the top left of its box at (x, y).
  void Draw(Bitmap& image, std::string_view text, float x, float y, float pixel_size, Rgba color);

 private:
  Font() = default;
  float Scale(float pixel_size) const;
  float Advance(uint32_t cp, float pixel_size);

  std::vector<uint8_t> data_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<std::pair<uint32_t, int>, Glyph> cache_;
};

}  // namespace pool
