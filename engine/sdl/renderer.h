#pragma once
// The OpenGL renderer: the table, balls and cue lit in 3D, world-space lines
// and particles, and the interface drawn over them in layout coordinates.
// Needs a current OpenGL 3.3 core or OpenGL ES 3 context (see Window).
//
// One pass a file: renderer_setup.cpp (shaders, buffers, looks, the frame's
// start), renderer_table.cpp (table, balls, cue), renderer_lines.cpp (lines,
// shadows, particles), renderer_sprites.cpp and renderer_text.cpp (the
// interface); renderer_gl.h holds the GL objects they share.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "engine/sdl/bitmap.h"
#include "engine/sdl/font.h"
#include "engine/sdl/window.h"
#include "engine/view/camera.h"
#include "engine/view/mesh.h"
#include "engine/view/scene.h"

namespace pool {

/// A rectangle in layout coordinates (origin bottom left, y up).
struct DrawArea {
  float x = 0, y = 0, width = 0, height = 0;
  float Right() const { return x + width; }
  float Top() const { return y + height; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const DrawArea&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class FillMethod { Horizontal, Vertical, Radial360 };

struct SpriteDraw {
  std::string sprite = "white";
  gfx::Color color{1, 1, 1, 1};
  float fill_amount = 1;  // 0..1: the part of the picture shown
  FillMethod fill_method = FillMethod::Horizontal;
  bool fill_from_end = false;  // fill from the right/top instead of the left/bottom
  bool sliced = false;         // keep the sprite's borders unstretched (nine-slice)
  Vec2 offset;                 // where the repeating picture starts, in picture sizes (plain sprites)
};

/// A triangle list over the plain white picture, each corner with its colour.
struct ColoredVertex {
  float x = 0, y = 0;  // layout units
  gfx::Color color{1, 1, 1, 1};
};

struct TextDraw {
  float size = 24;
  gfx::Color color{1, 1, 1, 1};
  HAlign h_align = HAlign::Left;
  VAlign v_align = VAlign::Middle;
  bool wrap = true;
  bool bold = false;
};

class Renderer {
 public:
  /// Builds shaders and the built-in pictures; null with a log line when the
  /// context cannot run them.
  static std::unique_ptr<Renderer> Create(Log& log, bool gles);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Looks (all swappable at any time).
  void SetTable(const TableShape& shape);
  void SetBallTexture(int number, const Bitmap& image);
  void SetClothTexture(const Bitmap& image);
  void SetFrameTexture(const Bitmap& image);
  void SetCueTexture(const Bitmap& image);
  /// Adds or replaces a named interface picture; `border` is the nine-slice inset in pixels.
  void AddSprite(const std::string& name, const Bitmap& image, int border = 0);
  bool HasSprite(const std::string& name) const;
  /// Adds or replaces a picture drawn by name like a sprite, from a texture of
  /// its own (a photo the game made or fetched: uploaded once, not packed into
  /// the atlas). A sprite of the same name wins; sides past kMaxPictureSide are
  /// dropped with a log line.
  void SetPicture(const std::string& name, int width, int height, const uint8_t* rgba);
  /// Lets the picture's texture go.
  void RemovePicture(const std::string& name);
  bool HasPicture(const std::string& name) const;
  /// Textures uploaded by SetPicture so far (a test reads that a picture is sent once).
  int64_t PictureUploads() const { return picture_uploads_; }
  static constexpr int kMaxPictureSide = 2048;

  Font* font(bool bold = false) const { return bold ? bold_font_.get() : font_.get(); }

  /// Starts a frame: clears the window and sets the 16:9 viewport.
  void BeginFrame(int drawable_width, int drawable_height);

  // A frame composed before it is drawn, so an unchanged one need not be:
  // StartComposing sets the viewport and batches the interface without
  // drawing; EndComposing appends what the batches would draw. The caller
  // then draws (BeginFrame, DrawScene, FlushUi) or drops them (DiscardUi).
  void StartComposing(int drawable_width, int drawable_height);
  /// Appends the drawable size, the looks' version and the batched interface.
  /// False when the batches could not be kept (the glyph atlas started over
  /// meanwhile): drop them and draw the frame afresh.
  bool EndComposing(std::vector<float>& out);
  void DiscardUi();
  PixelRect viewport() const { return viewport_; }
  Vec2 ScreenSize() const { return {kLayoutWidth, kLayoutHeight}; }

  void DrawScene(const Camera& camera, const SceneView& scene);

  // Interface drawing, batched until FlushUi (or the end of the frame's UI).
  void PushClip(const DrawArea& rect);
  void PopClip();
  void DrawRect(const DrawArea& rect, gfx::Color color);
  void DrawSprite(const DrawArea& rect, const SpriteDraw& sprite);
  void DrawText(const DrawArea& rect, std::string_view text, const TextDraw& style);
  /// Draws triangles (three indices each into `vertices`); out-of-range indices end the list.
  void DrawColoredTriangles(const std::vector<ColoredVertex>& vertices, const std::vector<uint16_t>& triangles);
  /// Draws a caret-sized bar after the given number of code points of a text laid out like DrawText.
  DrawArea CaretRect(const DrawArea& rect, std::string_view text, const TextDraw& style, size_t code_points);
  void FlushUi();

  /// Triangles drawn in the last frame (for benchmarks).
  size_t TrianglesLastFrame() const { return triangles_; }

 private:
  explicit Renderer(Log& log);
  struct Gl;
  struct GpuMesh;
  struct Texture;
  struct UiVertex {
    float x, y, u, v, r, g, b, a;
  };
  struct UiBatch {
    int texture = 0;  // 0 sprites, 1 glyphs, else a picture's texture (kPictureTextureBase + its GL name)
    bool clipped = false;
    DrawArea clip;
    size_t first = 0, count = 0;
  };
  struct SpriteRect {
    int x = 0, y = 0, w = 0, h = 0, border = 0;
  };
  struct GlyphSlot {
    int x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
    float advance = 0;
  };

  bool Init(bool gles);
  void AddBuiltInSprites();

  // The scene, in drawing order: the solid pass (renderer_table.cpp), then
  // the blended lines, shadows and particles (renderer_lines.cpp).
  void BeginScenePass(const Camera& camera, const gfx::Mat4& viewProj);
  void DrawTable(const gfx::Mat4& viewProj);
  void DrawTableMesh(const GpuMesh& mesh, unsigned texture, gfx::Color tint, float ambient);
  void DrawBalls(const std::vector<BallView>& balls);
  void DrawCue(const CueView& cue);
  void DrawLit(const GpuMesh& mesh, unsigned texture, const gfx::Mat4& model, gfx::Color tint, float ambient,
               float spec, float shine);
  void DrawBlended(const Camera& camera, const gfx::Mat4& viewProj, const SceneView& scene);
  void EndScenePass();

  void AddUiQuad(int texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 gfx::Color c);
  void AddUiTriangle(int texture, const UiVertex& a, const UiVertex& b, const UiVertex& c);
  UiBatch& BatchFor(int texture);
  bool PackSprite(const std::string& name, const Bitmap& image, int border);
  const GlyphSlot* Glyph(Font& font, uint32_t cp, float pixel_size, bool bold);
  float UiScale() const { return viewport_.height > 0 ? viewport_.height / kLayoutHeight : 1.0f; }

  Log& log_;
  std::unique_ptr<Gl> gl_;
  std::unique_ptr<Font> font_, bold_font_;
  PixelRect viewport_;
  int drawable_w_ = 0, drawable_h_ = 0;
  size_t triangles_ = 0;
  // Bumped whenever a look changes (table, textures, sprites), so a composed
  // frame over the same batches still reads differently.
  uint64_t looks_version_ = 0;
  bool composing_ = false;
  bool compose_broken_ = false;

  // Interface batching.
  std::vector<UiVertex> ui_vertices_;
  std::vector<UiBatch> ui_batches_;
  std::vector<DrawArea> clips_;

  // Sprite atlas (CPU copy, uploaded when changed).
  Bitmap sprite_atlas_;
  std::map<std::string, SpriteRect> sprites_;
  std::map<std::string, std::pair<Bitmap, int>> sprite_sources_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  bool sprites_dirty_ = true;
  std::set<std::string> missing_sprites_;

  // Pictures with textures of their own (GL names), batched as
  // kPictureTextureBase + the name.
  static constexpr int kPictureTextureBase = 2;
  std::map<std::string, unsigned, std::less<>> pictures_;
  int64_t picture_uploads_ = 0;
  void ReleasePictures();

  // Glyph atlas.
  std::vector<uint8_t> glyph_atlas_;
  std::map<std::tuple<bool, uint32_t, int>, GlyphSlot> glyphs_;
  int gshelf_x_ = 0, gshelf_y_ = 0, gshelf_h_ = 0;
  bool glyphs_dirty_ = true;
};

}  // namespace pool
