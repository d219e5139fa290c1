// The interface pass, text: glyphs rendered into their atlas on first use,
// lines placed and aligned in a rectangle, and the caret of an input field.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/sdl/renderer_gl.h"

namespace pool {

const Renderer::GlyphSlot* Renderer::Glyph(Font& font, uint32_t cp, float pixel_size, bool bold) {
  int key_size = static_cast<int>(std::lround(pixel_size * 4));
  auto key = std::make_tuple(bold, cp, key_size);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return &it->second;
  const pool::Glyph& g = font.GetGlyph(cp, key_size / 4.0f);
  const int pad = 1;
  if (gshelf_x_ + g.width + pad > kAtlasSize) {
    gshelf_x_ = 0;
    gshelf_y_ += gshelf_h_;
    gshelf_h_ = 0;
  }
  if (gshelf_y_ + g.height + pad > kAtlasSize) {
    // Full: start the atlas over (what was batched so far is drawn first).
    FlushUi();
    // Slots and texels go together: a slot that outlived the wipe would point at another glyph's
    // pixels.
    glyphs_.clear();
    std::fill(glyph_atlas_.begin(), glyph_atlas_.end(), 0);
    gshelf_x_ = gshelf_y_ = gshelf_h_ = 0;
    // Even an empty atlas cannot hold this glyph. DrawText skips it on null.
    if (g.width + pad > kAtlasSize || g.height + pad > kAtlasSize) return nullptr;
  }
  GlyphSlot slot{gshelf_x_, gshelf_y_, g.width, g.height, g.x_offset, g.y_offset, g.advance};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      glyph_atlas_[static_cast<size_t>(slot.y + y) * kAtlasSize + slot.x + x] = g.coverage[y * g.width + x];
  gshelf_x_ += g.width + pad;
  gshelf_h_ = std::max(gshelf_h_, g.height + pad);
  glyphs_dirty_ = true;
  return &glyphs_.emplace(key, slot).first->second;
}

namespace {

struct PlacedLines {
  TextLayout layout;
  std::vector<float> line_x;  // left of each line in layout units
  float top = 0;              // top of the first line
};

PlacedLines PlaceText(Font& font, const DrawArea& rect, std::string_view text, const TextDraw& style,
                             float scale) {
  PlacedLines p;
  float px = style.size * scale;
  p.layout = font.Layout(text, px, style.wrap ? rect.width * scale : 0);
  float h = p.layout.Height() / scale;
  switch (style.v_align) {
    case VAlign::Top: p.top = rect.Top(); break;
    // y runs up, so the top is half the spare height below the rectangle's top: a height of 100
    // with text of 40 gives y + 70.
    case VAlign::Middle: p.top = rect.y + (rect.height + h) / 2; break;
    case VAlign::Bottom: p.top = rect.y + h; break;
  }
  for (const TextLine& l : p.layout.lines) {
    float w = l.width / scale;
    float x = style.h_align == HAlign::Left ? rect.x : style.h_align == HAlign::Center ? rect.x + (rect.width - w) / 2
                                                                                        : rect.Right() - w;
    p.line_x.push_back(x);
  }
  return p;
}

}  // namespace

void Renderer::DrawText(const DrawArea& rect, std::string_view text, const TextDraw& style) {
  Font* f = font(style.bold);
  if (!f || text.empty()) return;
  float scale = UiScale();
  float px = style.size * scale;
  PlacedLines p = PlaceText(*f, rect, text, style, scale);
  const float inv = 1.0f / kAtlasSize;
  for (size_t li = 0; li < p.layout.lines.size(); ++li) {
    // Baselines sit on whole drawable pixels so glyphs stay sharp.
    float baseline_px = std::round((p.top - li * p.layout.line_height / scale) * scale - p.layout.ascent);
    float left_px = std::round(p.line_x[li] * scale);
    for (const PlacedGlyph& pg : p.layout.lines[li].glyphs) {
      // This call may flush and restart the atlas in the middle of a line. Earlier glyphs of the
      // line are already queued by then and leave the queue with the old atlas.
      const GlyphSlot* g = Glyph(*f, pg.code_point, px, style.bold);
      // Glyphs without pixels need no quad, as the layout has already placed the next one.
      if (!g || g->w == 0) continue;
      // Whole pixel positions let each atlas texel fall on one screen pixel.
      float gx = left_px + std::round(pg.x) + g->xoff;
      float gtop = baseline_px - g->yoff;
      float x0 = gx / scale, x1 = (gx + g->w) / scale;
      float y1 = gtop / scale, y0 = (gtop - g->h) / scale;
      AddUiQuad(1, x0, y0, x1, y1, g->x * inv, (g->y + g->h) * inv, (g->x + g->w) * inv, g->y * inv, style.color);
    }
  }
}

// Places the caret before the glyph with index code_points, on the first line only, with wrapping
// off. Without a font it spans the height of the rectangle.
DrawArea Renderer::CaretRect(const DrawArea& rect, std::string_view text, const TextDraw& style,
                               size_t code_points) {
  Font* f = font(style.bold);
  float scale = UiScale();
  if (!f) return {rect.x, rect.y, 2, rect.height};
  TextDraw one = style;
  one.wrap = false;
  // A space stands in for empty text, so there is still a line to give height and vertical
  // position.
  PlacedLines p = PlaceText(*f, rect, text.empty() ? std::string_view(" ") : text, one, scale);
  float h = p.layout.line_height / scale;
  float x = p.line_x.empty() ? rect.x : p.line_x[0];
  if (!text.empty() && !p.layout.lines.empty()) {
    const TextLine& l = p.layout.lines[0];
    // An index at or past the end puts the caret after the last glyph.
    if (code_points >= l.glyphs.size()) x += l.width / scale;
    else x += l.glyphs[code_points].x / scale;
  } else if (text.empty()) {
    x = style.h_align == HAlign::Left ? rect.x : style.h_align == HAlign::Center ? rect.x + rect.width / 2 : rect.Right();
  }
  return {x, p.top - h, std::max(1.5f, 2.0f / scale * scale), h};
}

}  // namespace pool
