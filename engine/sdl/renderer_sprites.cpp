// The interface pass, sprites: the sprite atlas with its built-in pictures,
// the batched quads under the clip stack, and the flush that draws the
// batches (the glyphs of renderer_text.cpp among them).
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/sdl/renderer_gl.h"
#include "engine/sdl/textures.h"

namespace pool {

using gfx::Color;
using gfx::Mat4;

namespace {

constexpr float kPi = 3.14159265358979f;

// Alpha is the pixel centre's distance to the rim, faded over one pixel. At size 64 the radius is
// 31: in row 32, column 62 lies 30.5 from the centre and gets about 0.996, column 63 gets 0. The
// colour stays white even where alpha is 0, so linear filtering brings no dark fringe to the edge.
Bitmap CircleImage(int size) {
  Bitmap img(size, size, {255, 255, 255, 0});
  float c = size / 2.0f, r = size / 2.0f - 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      img.Set(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
    }
  return img;
}

// Each pixel centre is clamped into the square inset by the radius, and its distance to that
// nearest point gives the alpha, so one formula serves corners and straight edges. With 48 and 14,
// the corner pixel is 19.1 away and stays clear, while the middle of an edge is 13.5 away and is
// solid. The radius may not exceed half the size, or the clamp bounds cross.
Bitmap RoundedImage(int size, float radius) {
  Bitmap img(size, size, {255, 255, 255, 0});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float cx = std::clamp(px, radius, size - radius), cy = std::clamp(py, radius, size - radius);
      float d = std::hypot(px - cx, py - cy);
      float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      img.Set(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
    }
  return img;
}

// A flat ball picture for interface rows: the colour, stripe band and number.
Bitmap BallIcon(int number, Font* font, int size) {
  Bitmap img(size, size, {0, 0, 0, 0});
  Rgba base = BallColor(number), white = BallColor(0);
  float c = size / 2.0f, r = size / 2.0f - 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - c, dy = y + 0.5f - c;
      float d = std::hypot(dx, dy);
      float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      if (a <= 0) continue;
      // A stripe ball keeps its colour only in a band of 0.55 r above and below the middle, about
      // 17 pixels each way at size 64.
      Rgba col = IsStripeBall(number) ? (std::fabs(dy) < r * 0.55f ? base : white) : base;
      // The white disc under the number comes after the stripe choice so that it covers the band
      // too. Ball 0 gets none.
      if (number != 0 && d < r * 0.45f) col = white;
      // Darkens with the square of the distance, from full colour at the centre to about three
      // quarters at the rim.
      float shade = 1.0f - 0.25f * (d / r) * (d / r);
      img.Set(x, y, {static_cast<uint8_t>(col.r * shade), static_cast<uint8_t>(col.g * shade),
                     static_cast<uint8_t>(col.b * shade), static_cast<uint8_t>(a * 255)});
    }
  // Without a font the icon is still usable: the disc simply stays blank.
  if (font && number > 0) {
    std::string t = std::to_string(number);
    float px = size * 0.42f;
    float w = font->PreferredWidth(t, px);
    font->Draw(img, t, c - w / 2, c - font->Ascent(px) / 2 - px * 0.05f, px, {20, 20, 20, 255});
  }
  return img;
}

}  // namespace

// "white" must be in the atlas before anything is drawn: DrawSprite falls back to it and
// DrawColoredTriangles takes its texel. The bold font has to be loaded by now for the balls to
// carry numbers. The border of 16 on "rounded" is wider than its radius of 14, so slicing keeps
// each whole curve inside a corner piece.
void Renderer::AddBuiltInSprites() {
  AddSprite("white", Bitmap(8, 8, {255, 255, 255, 255}));
  AddSprite("circle", CircleImage(64));
  AddSprite("rounded", RoundedImage(48, 14), 16);
  for (int n = 0; n < 16; ++n) AddSprite("ball_" + std::to_string(n), BallIcon(n, bold_font_.get(), 64));
}

// Shelf packing: pictures go left to right, and a row is as high as its tallest picture. Each
// takes its size plus 2, one texel of padding per side, so after the 8 wide "white" the next
// picture starts at x 11. False means that no texel was written and no entry made, though the
// shelf may have moved to a new row.
bool Renderer::PackSprite(const std::string& name, const Bitmap& img, int border) {
  const int pad = 2;
  if (img.width + pad > kAtlasSize || img.height + pad > kAtlasSize) return false;
  if (shelf_x_ + img.width + pad > kAtlasSize) {
    shelf_x_ = 0;
    shelf_y_ += shelf_h_;
    shelf_h_ = 0;
  }
  if (shelf_y_ + img.height + pad > kAtlasSize) return false;
  int x0 = shelf_x_ + 1, y0 = shelf_y_ + 1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) sprite_atlas_.Set(x0 + x, y0 + y, img.At(x, y));
  // Repeat the edges into the padding so filtering never reads a neighbour.
  for (int y = -1; y <= img.height; ++y)
    for (int x = -1; x <= img.width; ++x) {
      if (x >= 0 && x < img.width && y >= 0 && y < img.height) continue;
      sprite_atlas_.Set(x0 + x, y0 + y, img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1)));
    }
  sprites_[name] = {x0, y0, img.width, img.height, border};
  ++looks_version_;
  shelf_x_ += img.width + pad;
  shelf_h_ = std::max(shelf_h_, img.height + pad);
  // Only the copy in memory has changed. FlushUi uploads it before drawing, so many sprites added
  // in a row cost one upload.
  sprites_dirty_ = true;
  return true;
}

// Every accepted picture is also kept in sprite_sources_, because a repack has to copy all of them
// again into an empty atlas.
void Renderer::AddSprite(const std::string& name, const Bitmap& image, int border) {
  if (image.Empty()) {
    log_.Warning("renderer: empty picture for sprite \"" + name + "\" dropped");
    return;
  }
  bool replacing = sprites_.count(name) != 0;
  sprite_sources_[name] = {image, border};
  // A replacement skips the quick path, since its old slot can be neither resized nor reused.
  // PackSprite has a side effect, so the order of this test matters.
  if (!replacing && PackSprite(name, image, border)) return;
  // A replaced or overflowing sprite: repack everything.
  FlushUi();
  // Queued quads hold coordinates of the old layout, so they have to be flushed before the sprites
  // move.
  sprite_atlas_ = Bitmap(kAtlasSize, kAtlasSize, {0, 0, 0, 0});
  sprites_.clear();
  shelf_x_ = shelf_y_ = shelf_h_ = 0;
  // A sprite that fails here keeps its source and is tried again at the next repack. Until then
  // DrawSprite does not find it in the atlas.
  for (const auto& [n, src] : sprite_sources_)
    if (!PackSprite(n, src.first, src.second)) log_.Warning("renderer: sprite \"" + n + "\" does not fit the atlas");
}

bool Renderer::HasSprite(const std::string& name) const { return sprites_.count(name) != 0; }

// Gives a picture a texture of its own outside the atlas. The caller supplies width * height * 4
// bytes without gaps between rows, and DrawSprite shows the first row at the top. Names of sprites
// are refused because DrawSprite looks in the atlas first and would never reach the picture.
void Renderer::SetPicture(const std::string& name, int width, int height, const uint8_t* rgba) {
  if (name.empty() || width <= 0 || height <= 0 || rgba == nullptr) {
    log_.Warning("renderer: an empty picture for \"" + name + "\" dropped");
    return;
  }
  if (sprites_.count(name) != 0) {
    log_.Warning("renderer: the picture \"" + name + "\" would hide the sprite of that name; dropped");
    return;
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    log_.Warning("renderer: the picture \"" + name + "\" is larger than a texture may be; dropped");
    return;
  }
  // Batches already made may name the texture being replaced: draw them first.
  FlushUi();
  // A new name starts with id 0, which glGenTextures never hands out, so 0 means no texture yet. A
  // known name keeps its id and only gets new contents.
  GLuint& id = pictures_[name];
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // No mipmaps are made, and the default minifying filter needs them: without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Forgetting the name lets DrawSprite warn once more if the picture is later removed and still
  // drawn.
  missing_sprites_.erase(name);
  ++looks_version_;
  ++picture_uploads_;
}

void Renderer::RemovePicture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) return;
  // Queued batches refer to the texture by its id, so they must be drawn before it is deleted.
  FlushUi();
  glDeleteTextures(1, &it->second);
  pictures_.erase(it);
  ++looks_version_;
}

bool Renderer::HasPicture(const std::string& name) const { return pictures_.count(name) != 0; }

// Deletes the textures without flushing, unlike RemovePicture, so no queued batch may still refer
// to a picture when this is called.
void Renderer::ReleasePictures() {
  for (auto& [name, id] : pictures_) glDeleteTextures(1, &id);
  pictures_.clear();
}

// Finds the batch for the next vertices. Only the last batch is compared, which keeps the drawing
// order: textures A, B, A make three batches. A new batch starts at the present end of
// ui_vertices_, so the caller must ask for it before appending. The reference holds only until
// another batch is added.
Renderer::UiBatch& Renderer::BatchFor(int texture) {
  bool clipped = !clips_.empty();
  DrawArea clip = clipped ? clips_.back() : DrawArea{};
  if (ui_batches_.empty() || ui_batches_.back().texture != texture || ui_batches_.back().clipped != clipped ||
      !(ui_batches_.back().clip == clip)) {
    UiBatch b;
    b.texture = texture;
    b.clipped = clipped;
    b.clip = clip;
    b.first = ui_vertices_.size();
    ui_batches_.push_back(b);
  }
  return ui_batches_.back();
}

void Renderer::AddUiTriangle(int texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  UiBatch& batch = BatchFor(texture);
  ui_vertices_.insert(ui_vertices_.end(), {a, b, c});
  batch.count += 3;
}

// The first texture pair belongs to the corner (x0, y0), the bottom left in layout units, so
// callers pass the v of the bottom edge first. The two triangles share the diagonal from a to d.
void Renderer::AddUiQuad(int texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         Color c) {
  UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
      d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  AddUiTriangle(texture, a, b, d);
  AddUiTriangle(texture, a, d, e);
}

// A nested clip can only narrow the one around it: 80 to 150 inside 0 to 100 becomes 80 to 100.
// Areas that do not meet give a size of zero, which is still pushed so that each PopClip matches
// its PushClip.
void Renderer::PushClip(const DrawArea& rect) {
  DrawArea r = rect;
  if (!clips_.empty()) {
    const DrawArea& p = clips_.back();
    float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
    float x1 = std::min(r.Right(), p.Right()), y1 = std::min(r.Top(), p.Top());
    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(r);
}

void Renderer::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void Renderer::DrawRect(const DrawArea& rect, Color color) {
  SpriteDraw s;
  s.color = color;
  DrawSprite(rect, s);
}

// The first case that applies wins: sliced, radial, offset, then a single quad. A sliced sprite
// therefore ignores a partial fill, and an offset counts only at full fill. Nothing is queued for
// an empty rectangle or a fill of 0.
void Renderer::DrawSprite(const DrawArea& rect, const SpriteDraw& s) {
  // An atlas sprite, else a picture with a texture of its own (all of it).
  const float inv = 1.0f / kAtlasSize;
  int tex = 0;
  SpriteRect sp;
  float u0 = 0, u1 = 1, vt = 0, vb = 1;
  auto it = sprites_.find(s.sprite);
  auto picture = it == sprites_.end() ? pictures_.find(s.sprite) : pictures_.end();
  if (picture != pictures_.end()) {
    // Batch textures share one number range: 0 is the sprite atlas, 1 the glyph atlas, and
    // pictures are their GL id plus a base that FlushUi takes off again.
    tex = kPictureTextureBase + static_cast<int>(picture->second);
  } else {
    if (it == sprites_.end()) {
      // insert reports true only for a new name, so a missing sprite is logged once and not every
      // frame.
      if (missing_sprites_.insert(s.sprite).second)
        log_.Warning("renderer: no sprite named \"" + s.sprite + "\"; drawn plain");
      it = sprites_.find("white");
    }
    sp = it->second;
    // Atlas rows run from the top; layout y runs up.
    u0 = sp.x * inv, u1 = (sp.x + sp.w) * inv, vt = sp.y * inv, vb = (sp.y + sp.h) * inv;
  }
  float fill = std::clamp(s.fill_amount, 0.0f, 1.0f);
  if (fill <= 0 || rect.width <= 0 || rect.height <= 0) return;
  Color c = s.color;
  if (s.sliced && sp.border > 0) {
    // Corners keep their size until the rectangle is too small for them. With a border of 16 and a
    // width of 20 each corner shrinks to 10, yet still shows its full 16 texels.
    float bx = std::min<float>(sp.border, rect.width / 2), by = std::min<float>(sp.border, rect.height / 2);
    float xs[4] = {rect.x, rect.x + bx, rect.Right() - bx, rect.Right()};
    // Rows run from the top down, in step with vs, so j + 1 is the lower edge that AddUiQuad wants
    // first.
    float ys[4] = {rect.Top(), rect.Top() - by, rect.y + by, rect.y};
    float bu = sp.border * inv;
    float us[4] = {u0, u0 + bu, u1 - bu, u1};
    float vs[4] = {vt, vt + bu, vb - bu, vb};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        AddUiQuad(tex, xs[i], ys[j + 1], xs[i + 1], ys[j], us[i], vs[j + 1], us[i + 1], vs[j], c);
    return;
  }
  float x0 = rect.x, x1 = rect.Right(), y0 = rect.y, y1 = rect.Top();
  float qu0 = u0, qu1 = u1, qv0 = vb, qv1 = vt;  // qv0 at the bottom edge
  // Position and texture are cut by the same share, so the picture is cropped and not squeezed. A
  // width of 200 from x 0 filled to 0.25 shows the left quarter on 0 to 50, or from the end the
  // right quarter on 150 to 200.
  if (fill < 1 && s.fill_method == FillMethod::Horizontal) {
    if (!s.fill_from_end) {
      x1 = x0 + rect.width * fill;
      qu1 = u0 + (u1 - u0) * fill;
    } else {
      x0 = x1 - rect.width * fill;
      qu0 = u1 - (u1 - u0) * fill;
    }
  } else if (fill < 1 && s.fill_method == FillMethod::Vertical) {
    if (!s.fill_from_end) {
      y1 = y0 + rect.height * fill;
      qv1 = vb + (vt - vb) * fill;
    } else {
      y0 = y1 - rect.height * fill;
      qv0 = vt - (vt - vb) * fill;
    }
  } else if (fill < 1 && s.fill_method == FillMethod::Radial360) {
    // A pie from the top, clockwise, made of thin triangles around the centre.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, cu = (u0 + u1) / 2, cv = (vt + vb) / 2;
    // The step count follows the fill, 64 for a full turn: a quarter takes 16 triangles, and a
    // tiny fill still gets one.
    int steps = std::max(1, static_cast<int>(std::ceil(64 * fill)));
    auto point = [&](float t, float* px, float* py, float* pu, float* pv) {
      float a = kPi / 2 - t * 2 * kPi;  // from the top, clockwise
      float dx = std::cos(a), dy = std::sin(a);
      // Scales the larger component to 1. At 45 degrees both are 0.707 and k is 1.414, which lands
      // exactly on the corner, so the pie fills the rectangle and not just an ellipse in it.
      float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));  // out to the square's edge
      *px = cx + dx * k * rect.width / 2;
      *py = cy + dy * k * rect.height / 2;
      *pu = cu + dx * k * (u1 - u0) / 2;
      *pv = cv - dy * k * (vb - vt) / 2;
    };
    for (int i = 0; i < steps; ++i) {
      float ax, ay, au, av, bx, by, bu, bv;
      point(fill * i / steps, &ax, &ay, &au, &av);
      point(fill * (i + 1) / steps, &bx, &by, &bu, &bv);
      AddUiTriangle(tex, {cx, cy, cu, cv, c.r, c.g, c.b, c.a}, {ax, ay, au, av, c.r, c.g, c.b, c.a},
                    {bx, by, bu, bv, c.r, c.g, c.b, c.a});
    }
    return;
  }
  // Only the fraction counts, and floor makes it positive for negative offsets too: -0.25 becomes
  // 0.75.
  const float ox = s.offset.x - std::floor(s.offset.x), oy = s.offset.y - std::floor(s.offset.y);
  if (fill >= 1 && (ox != 0 || oy != 0)) {
    // A repeating picture started `offset` in: cut where it wraps, each piece
    // showing its own span of the sprite (a shader could wrap, but the sprites
    // share one atlas).
    const float sx[3] = {x0, x0 + (x1 - x0) * (1 - ox), x1};
    // With ox at 0.25 the first piece covers three quarters of the width and shows 0.25 to 1 of
    // the sprite, and the second shows 0 to 0.25 on the rest. The v spans work alike, counted from
    // the bottom edge.
    const float su[2][2] = {{qu0 + (qu1 - qu0) * ox, qu1}, {qu0, qu0 + (qu1 - qu0) * ox}};
    const float sy[3] = {y0, y0 + (y1 - y0) * (1 - oy), y1};
    const float sv[2][2] = {{qv0 + (qv1 - qv0) * oy, qv1}, {qv0, qv0 + (qv1 - qv0) * oy}};
    // An axis without an offset has an empty second piece, which the size test leaves out.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        if (sx[i + 1] > sx[i] && sy[j + 1] > sy[j])
          AddUiQuad(tex, sx[i], sy[j], sx[i + 1], sy[j + 1], su[i][0], sv[j][0], su[i][1], sv[j][1], c);
    return;
  }
  AddUiQuad(tex, x0, y0, x1, y1, qu0, qv0, qu1, qv1, c);
}

// Sends free triangles through the sprite batches, so they keep their place in the drawing order.
// One or two indices left over at the end are ignored.
void Renderer::DrawColoredTriangles(const std::vector<ColoredVertex>& vertices,
                                    const std::vector<uint16_t>& triangles) {
  const SpriteRect& white = sprites_.at("white");
  const float inv = 1.0f / kAtlasSize;
  // The middle of the white sprite, so every corner samples plain white.
  const float u = (white.x + white.w * 0.5f) * inv, v = (white.y + white.h * 0.5f) * inv;
  auto at = [&](uint16_t i) {
    const ColoredVertex& p = vertices[i];
    return UiVertex{p.x, p.y, u, v, p.color.r, p.color.g, p.color.b, p.color.a};
  };
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    // An index out of range ends the call, but the triangles before it stay queued.
    if (triangles[t] >= vertices.size() || triangles[t + 1] >= vertices.size() || triangles[t + 2] >= vertices.size())
      return;
    AddUiTriangle(0, at(triangles[t]), at(triangles[t + 1]), at(triangles[t + 2]));
  }
}

// Draws all batches in the order they were queued and leaves both lists empty. Call it before
// changing any texture or atlas layout that queued vertices rely on.
void Renderer::FlushUi() {
  if (composing_) {
    // Nothing may be drawn before the frame starts: the composed batches are
    // dropped and the frame is drawn afresh.
    compose_broken_ = true;
    ui_vertices_.clear();
    ui_batches_.clear();
    return;
  }
  if (ui_vertices_.empty()) {
    ui_batches_.clear();
    return;
  }
  // Both atlases have to be uploaded before the draw calls below, as queued quads may use texels
  // added since the last flush.
  if (sprites_dirty_) {
    gl_->sprite_tex.Upload(sprite_atlas_, false, false);
    sprites_dirty_ = false;
  }
  if (glyphs_dirty_) {
    glBindTexture(GL_TEXTURE_2D, gl_->glyph_tex);
    // Rows hold one byte per texel, while GL by default expects each row to start on a multiple of
    // 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, glyph_atlas_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glyphs_dirty_ = false;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque pixel stays at
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(gl_->ui);
  Mat4 proj = Mat4::Ortho(0, kLayoutWidth, 0, kLayoutHeight, -1, 1);
  glUniformMatrix4fv(gl_->ui_proj, 1, GL_FALSE, proj.m);
  glUniform1i(gl_->ui_tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->ui_vbo);
  // All vertices go up in one buffer, and each batch then draws its own range of it.
  glBufferData(GL_ARRAY_BUFFER, ui_vertices_.size() * sizeof(UiVertex), ui_vertices_.data(), GL_STREAM_DRAW);
  float scale = UiScale();
  for (const UiBatch& b : ui_batches_) {
    if (!b.count) continue;
    if (b.clipped) {
      // Clips are in layout units and the scissor box in pixels, both counted from the bottom
      // left, so scaling and the viewport origin are enough. The origin rounds down and the size
      // up. This relies on the scissor test being on, as it is not enabled here.
      int x = viewport_.x + static_cast<int>(std::floor(b.clip.x * scale));
      int y = viewport_.y + static_cast<int>(std::floor(b.clip.y * scale));
      int w = static_cast<int>(std::ceil(b.clip.width * scale)), h = static_cast<int>(std::ceil(b.clip.height * scale));
      glScissor(x, y, std::max(0, w), std::max(0, h));
    } else {
      glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    }
    const GLuint bound = b.texture == 0   ? gl_->sprite_tex.id
                         : b.texture == 1 ? gl_->glyph_tex
                                          : static_cast<GLuint>(b.texture - kPictureTextureBase);
    glBindTexture(GL_TEXTURE_2D, bound);
    // Marks the glyph atlas for the shader, since that texture has a single channel and no colour.
    glUniform1i(gl_->ui_alpha, b.texture == 1 ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    triangles_ += b.count / 3;
  }
  // Widens the scissor box again so that the last batch's clip does not cut whatever is drawn
  // next.
  glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  ui_vertices_.clear();
  ui_batches_.clear();
}

}  // namespace pool
