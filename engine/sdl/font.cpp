/*
 * Turns UTF-8 text into positioned, rasterised TrueType glyphs. Load keeps the file's bytes and
 * the parsed font together; GetGlyph rasterises on a first request and answers later ones from a
 * cache. Layout decodes the text, places a pen glyph by glyph and breaks lines, and Draw blends
 * the cached coverage at those positions. Measurements are in pixels at the requested size.
 */
#include "engine/sdl/font.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace pool {

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  // The smallest code point each sequence length may encode. Anything lower is an overlong form
  // and is rejected.
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The last continuation byte must still lie inside the text before it is read.
    bool ok = extra > 0 && i + static_cast<size_t>(extra) < n;
    uint32_t cp = 0;
    if (ok) {
      // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, giving 3; shifting by
      // 6 and adding 0x29 gives 0xE9.
      cp = c & (0x3F >> extra);
      for (int k = 1; k <= extra && ok; ++k) {
        unsigned char cc = s[i + k];
        ok = (cc >> 6) == 2;
        cp = (cp << 6) | (cc & 0x3F);
      }
      ok = ok && cp >= kMin[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (!ok) {
      out.push_back(0xFFFD);  // skip one byte and resynchronise
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// stb keeps a pointer into the font's bytes, so data_ must stay unchanged for as long as info is
// used.
struct Font::Impl {
  stbtt_fontinfo info;
  int ascent = 0, descent = 0, line_gap = 0;
};

Font::~Font() = default;

std::string Font::DefaultPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::unique_ptr<Font> f(new Font());
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->impl_ = std::make_unique<Impl>();
  // Too short for even the 12-byte header of a font file, so stb is not asked to read it.
  if (f->data_.size() < 12) return nullptr;
  int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->data_.data(), offset)) return nullptr;
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->line_gap);
  return f;
}

float Font::Scale(float pixel_size) const {
  return stbtt_ScaleForPixelHeight(&impl_->info, pixel_size);
}

float Font::Ascent(float pixel_size) const { return impl_->ascent * Scale(pixel_size); }

float Font::LineHeight(float pixel_size) const {
  // Descent is negative below the baseline, so subtracting it adds to the height.
  return (impl_->ascent - impl_->descent + impl_->line_gap) * Scale(pixel_size);
}

bool Font::HasGlyph(uint32_t code_point) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code_point)) != 0;
}

// The size is rounded before rasterising, so 20.1 and 20.0 share one entry. The returned reference
// survives later calls because a std::map does not move its elements.
const Glyph& Font::GetGlyph(uint32_t code_point, float pixel_size) {
  // Sizes are cached in quarter pixels: enough for UI scaling without a blow-up.
  int key_size = static_cast<int>(std::lround(pixel_size * 4));
  auto key = std::make_pair(code_point, key_size);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Glyph g;
  float scale = Scale(key_size / 4.0f);
  // A code point the font lacks gives index 0, the font's own missing-glyph shape.
  int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code_point));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
  g.advance = adv * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &x0, &y0, &x1, &y1);
  g.width = x1 - x0;
  g.height = y1 - y0;
  g.x_offset = x0;
  g.y_offset = y0;
  // A space has an advance but no bitmap.
  if (g.width > 0 && g.height > 0) {
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    stbtt_MakeGlyphBitmap(&impl_->info, g.coverage.data(), g.width, g.height, g.width, scale, scale, index);
  } else {
    g.width = g.height = 0;
  }
  return cache_.emplace(key, std::move(g)).first->second;
}

float Font::Advance(uint32_t cp, float pixel_size) { return GetGlyph(cp, pixel_size).advance; }

// Breaks greedily: a line grows until a glyph would cross max_width, then the current word moves
// down whole. Empty text still yields one empty line, and so does the text after a final newline.
TextLayout Font::Layout(std::string_view text, float pixel_size, float max_width) {
  TextLayout layout;
  layout.line_height = LineHeight(pixel_size);
  layout.ascent = Ascent(pixel_size);
  std::vector<uint32_t> cps = DecodeUtf8(text);
  float scale = Scale(pixel_size);
  TextLine line;
  float pen = 0;
  size_t line_start_word = 0;  // index in line.glyphs where the current word starts
  float word_start_pen = 0;
  auto finish = [&]() {
    // Trailing spaces take no room on their line.
    float w = 0;
    for (const PlacedGlyph& g : line.glyphs)
      if (g.code_point != ' ') w = std::max(w, g.x + Advance(g.code_point, pixel_size));
    line.width = w;
    layout.width = std::max(layout.width, w);
    layout.lines.push_back(std::move(line));
    line = TextLine{};
    pen = 0;
    line_start_word = 0;
    word_start_pen = 0;
  };
  uint32_t prev = 0;
  for (uint32_t cp : cps) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      finish();
      prev = 0;
      continue;
    }
    // Kerning tightens or widens the gap between the previous glyph and this one; it is skipped at
    // a line start and after a space.
    if (prev && prev != ' ')
      pen += scale * stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(prev), static_cast<int>(cp));
    if (cp == ' ') {
      // The next word begins after this space, which stays on the current line.
      line_start_word = line.glyphs.size() + 1;
      word_start_pen = pen + Advance(cp, pixel_size);
    }
    float adv = Advance(cp, pixel_size);
    if (max_width > 0 && cp != ' ' && pen + adv > max_width && !line.glyphs.empty()) {
      if (line_start_word > 0 && line_start_word <= line.glyphs.size()) {
        // Move the word being written to a new line.
        std::vector<PlacedGlyph> word(line.glyphs.begin() + line_start_word, line.glyphs.end());
        line.glyphs.resize(line_start_word);
        // With a word starting at 60, the pen at 90 and a limit of 100, a glyph 15 wide overflows:
        // the word's glyphs move left by 60 and the glyph lands at 30 on the new line. Both values
        // must be saved before finish resets them.
        float shift = word_start_pen, word_pen = pen - word_start_pen;
        finish();
        for (PlacedGlyph& g : word) {
          g.x -= shift;
          line.glyphs.push_back(g);
        }
        pen = word_pen;
      } else {
        finish();  // one long word: break it where it overflows
      }
    }
    line.glyphs.push_back({cp, pen});
    pen += adv;
    prev = cp;
  }
  finish();
  return layout;
}

float Font::PreferredWidth(std::string_view text, float pixel_size) {
  return Layout(text, pixel_size, 0).width;
}

void Font::Draw(Bitmap& image, std::string_view text, float x, float y, float pixel_size, Rgba color) {
  TextLayout layout = Layout(text, pixel_size);
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    float baseline = y + layout.ascent + li * layout.line_height;
    for (const PlacedGlyph& pg : layout.lines[li].glyphs) {
      const Glyph& g = GetGlyph(pg.code_point, pixel_size);
      // The pen is rounded to whole pixels because the cached bitmap has no subpixel position.
      int gx = static_cast<int>(std::lround(x + pg.x)) + g.x_offset;
      int gy = static_cast<int>(std::lround(baseline)) + g.y_offset;
      for (int j = 0; j < g.height; ++j)
        for (int i = 0; i < g.width; ++i) {
          uint8_t c = g.coverage[j * g.width + i];
          if (c) image.Blend(gx + i, gy + j, color, c / 255.0f);
        }
    }
  }
}

}  // namespace pool
