/*
 * Draws the 3D scene and the 2D interface with OpenGL. A frame starts with BeginFrame, which
 * clears and sets the viewport; DrawScene then draws the table, balls and cue, followed by blended
 * lines, shadows and particles. Interface calls only collect triangles in layout units, batched by
 * texture and clip, and FlushUi sends them to the GPU in call order. Sprites and glyphs live in
 * two CPU-side atlases that are uploaded when changed, and an atlas is rebuilt only after the
 * pending triangles have been flushed. A current OpenGL context is needed from Create through
 * destruction.
 */
#include "engine/sdl/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/sdl/textures.h"

namespace pool {

using gfx::Color;
using gfx::Mat4;

namespace {

// Side of both the sprite atlas and the glyph atlas in pixels; texture coordinates are pixel
// positions divided by it.
constexpr int kAtlasSize = 1024;
constexpr float kPi = 3.14159265358979f;
// Light from above, tilted so that a highlight never sits on a ball's top.
const Vec3 kLightDir = gfx::Normalize(Vec3{-0.5f, 1.0f, 0.6f});

// Transforms normals with the model matrix itself. That is right only while the scale is the same
// on each axis, as for balls and the cue; the fragment shader restores the length.
const char* kLitVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewproj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 w = u_model * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = mat3(u_model) * a_normal;
  v_uv = a_uv;
  gl_Position = u_viewproj * w;
}
)";

const char* kLitFs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_tex;
uniform vec4 u_tint;
uniform vec3 u_light;
uniform vec3 u_eye;
uniform vec3 u_view_dir;
uniform int u_ortho;
uniform float u_ambient;
uniform float u_spec;
uniform float u_shine;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  vec4 base = texture(u_tex, v_uv) * u_tint;
  float d = max(dot(n, u_light), 0.0);
  vec3 v = u_ortho == 1 ? -u_view_dir : normalize(u_eye - v_world);
  vec3 h = normalize(u_light + v);
  float s = u_spec > 0.0 ? pow(max(dot(n, h), 0.0), u_shine) * u_spec : 0.0;
  o_color = vec4(base.rgb * (u_ambient + (1.0 - u_ambient) * d) + vec3(s), base.a);
}
)";

// The table is flat or made of flat faces: lighting per vertex is exact for
// diffuse light and keeps the per-pixel work to one texture read.
const char* kTableVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewproj;
uniform vec3 u_light;
uniform float u_ambient;
out vec2 v_uv;
out float v_light;
void main() {
  v_uv = a_uv;
  v_light = u_ambient + (1.0 - u_ambient) * max(dot(normalize(a_normal), u_light), 0.0);
  gl_Position = u_viewproj * vec4(a_pos, 1.0);
}
)";

// Multiplies the texture by the interpolated vertex light, leaving alpha untouched.
const char* kTableFs = R"(
in vec2 v_uv;
in float v_light;
uniform sampler2D u_tex;
uniform vec4 u_tint;
out vec4 o_color;
void main() {
  vec4 base = texture(u_tex, v_uv) * u_tint;
  o_color = vec4(base.rgb * v_light, base.a);
}
)";

// Positions arrive in world space already, so no model matrix is needed and lines, shadows and
// particles can share one buffer.
const char* kFlatVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewproj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewproj * vec4(a_pos, 1.0);
}
)";

// With u_round set, a quad becomes a soft disc: opacity is 1 at the centre, 0.5 halfway out and 0
// from the inscribed circle to the corners. Without it the quad is filled evenly.
const char* kFlatFs = R"(
in vec2 v_uv;
in vec4 v_color;
uniform int u_round;
out vec4 o_color;
void main() {
  float a = 1.0;
  if (u_round == 1) {
    float r = length(v_uv * 2.0 - 1.0);
    a = clamp(1.0 - r, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
  }
  o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

// Interface positions are flat and in layout units; the projection set in FlushUi maps them to the
// viewport.
const char* kUiVs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
}
)";

// Sprites carry their own colours and are multiplied by the vertex colour. The glyph atlas has a
// single channel, so its red value is used as coverage and the colour comes from the vertex alone.
const char* kUiFs = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_alpha_only;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  o_color = u_alpha_only == 1 ? vec4(v_color.rgb, v_color.a * t.r) : t * v_color;
}
)";

// Returns 0 after logging the driver's message when compiling fails. The log text is cut to the
// buffer's size.
GLuint Compile(GLenum type, const std::string& src, Log& log) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log.Error(std::string("renderer: shader does not compile: ") + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The header goes first because #version has to come before the rest of the shader source. Returns
// 0 on failure.
GLuint Link(const std::string& header, const char* vs, const char* fs, Log& log) {
  GLuint v = Compile(GL_VERTEX_SHADER, header + vs, log);
  GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, log);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader attached to a program is only marked here and goes away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log.Error(std::string("renderer: shaders do not link: ") + buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A white disc whose alpha falls over one pixel at the rim. For size 64 the radius is 31, and a
// pixel centre exactly 31 from the middle gets half coverage. The white colour lets the draw
// colour tint it, and using white outside the disc too avoids dark fringes when filtering.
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

// The distance is measured to the nearest point of an inner box inset by the radius, so only
// corners are rounded. At size 48 and radius 14, a pixel halfway down the left edge is 13.5 away
// and fully opaque, while the corner pixel is about 19.1 away and clear.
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
      // Pixels outside the disc keep the transparent fill.
      if (a <= 0) continue;
      // At size 64 the radius is 31, so a stripe covers about 17 pixels above and below the
      // centre; the rest of a striped ball is white.
      Rgba col = IsStripeBall(number) ? (std::fabs(dy) < r * 0.55f ? base : white) : base;
      // A white disc behind the number keeps it readable. Ball 0 has no number and no disc.
      if (number != 0 && d < r * 0.45f) col = white;
      // Darkens with the square of the distance, down to three quarters at the rim.
      float shade = 1.0f - 0.25f * (d / r) * (d / r);
      img.Set(x, y, {static_cast<uint8_t>(col.r * shade), static_cast<uint8_t>(col.g * shade),
                     static_cast<uint8_t>(col.b * shade), static_cast<uint8_t>(a * 255)});
    }
  // Without a font the icon is still usable, only without its number.
  if (font && number > 0) {
    std::string t = std::to_string(number);
    float px = size * 0.42f;
    // Measured first so that the number can be centred horizontally.
    float w = font->PreferredWidth(t, px);
    font->Draw(img, t, c - w / 2, c - font->Ascent(px) / 2 - px * 0.05f, px, {20, 20, 20, 255});
  }
  return img;
}

}  // namespace

// A static indexed mesh on the GPU. The first Upload makes the objects and later ones reuse them,
// so a mesh can be replaced freely. An unfilled mesh has count 0, which the draw helpers skip.
// Release must be called by the owner, as there is no destructor.
struct Renderer::GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  void Upload(const Mesh& m) {
    if (!vao) {
      glGenVertexArrays(1, &vao);
      glGenBuffers(1, &vbo);
      glGenBuffers(1, &ibo);
    }
    // The vertex array must be bound first, since it records the index buffer and the attribute
    // layout set below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, m.vertices.size() * sizeof(Vertex), m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Unbinding keeps later index-buffer bindings from altering this mesh.
    glBindVertexArray(0);
    count = static_cast<GLsizei>(m.indices.size());
  }
  void Release() {
    if (vao) {
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &vbo);
      glDeleteBuffers(1, &ibo);
    }
    vao = vbo = ibo = 0;
  }
};

// One RGBA texture whose contents can be replaced through repeated uploads under the same id. Like
// the meshes, it is released by hand.
struct Renderer::Texture {
  GLuint id = 0;
  void Upload(const Bitmap& img, bool repeat, bool mipmaps) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // Repeating suits surfaces whose coordinates run past 0 to 1; clamping keeps opposite edges
    // from bleeding into each other.
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      // The default minifying filter expects mipmaps, and a texture without them would be
      // incomplete, so the filter has to be set here as well.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
  }
  void Release() {
    if (id) glDeleteTextures(1, &id);
    id = 0;
  }
};

// Holds the GL objects and uniform locations, keeping GL types out of the class interface. A
// location of -1 means the uniform was not found, and OpenGL ignores writes to it.
struct Renderer::Gl {
  GLuint lit = 0, flat = 0, ui = 0, table = 0;
  GLint table_viewproj = -1, table_light = -1, table_ambient = -1, table_tex = -1, table_tint = -1;
  GLint lit_model = -1, lit_viewproj = -1, lit_tex = -1, lit_tint = -1, lit_light = -1, lit_eye = -1,
        lit_view_dir = -1, lit_ortho = -1, lit_ambient = -1, lit_spec = -1, lit_shine = -1;
  GLint flat_viewproj = -1, flat_round = -1;
  GLint ui_proj = -1, ui_tex = -1, ui_alpha = -1;

  GpuMesh sphere, cue;
  // Length, tip radius and butt radius of the rod now in the cue mesh. The zeros make the first
  // real cue differ, so it gets built.
  float cue_shape[3] = {0, 0, 0};
  GpuMesh cloth, cushions, rims, holes, frame;
  // False until SetTable has run; DrawScene draws no table before that.
  bool has_table = false;
  Texture balls[16];
  Texture cloth_tex, frame_tex, cue_tex, white_tex, dark_tex;
  Texture sprite_tex;
  // Only the id is made in Init; the pixels arrive in FlushUi once glyphs are pending.
  GLuint glyph_tex = 0;

  GLuint dyn_vao = 0, dyn_vbo = 0;  // world-space lines and particles: pos3 uv2 color4
  GLuint ui_vao = 0, ui_vbo = 0;    // interface: pos2 uv2 color4
};

// Returns null when a shader fails to build. The half-made renderer is then destroyed, which
// deletes the objects it already had.
std::unique_ptr<Renderer> Renderer::Create(Log& log, bool gles) {
  std::unique_ptr<Renderer> r(new Renderer(log));
  if (!r->Init(gles)) return nullptr;
  return r;
}

Renderer::Renderer(Log& log) : log_(log) {}

Renderer::~Renderer() {
  // Nothing was created on the GPU if Init never ran.
  if (!gl_) return;
  // The deletes need the GL context to be current still.
  for (GpuMesh* m : {&gl_->sphere, &gl_->cue, &gl_->cloth, &gl_->cushions, &gl_->rims, &gl_->holes, &gl_->frame})
    m->Release();
  for (Texture& t : gl_->balls) t.Release();
  for (Texture* t : {&gl_->cloth_tex, &gl_->frame_tex, &gl_->cue_tex, &gl_->white_tex, &gl_->dark_tex, &gl_->sprite_tex})
    t->Release();
  if (gl_->glyph_tex) glDeleteTextures(1, &gl_->glyph_tex);
  if (gl_->dyn_vao) glDeleteVertexArrays(1, &gl_->dyn_vao);
  if (gl_->dyn_vbo) glDeleteBuffers(1, &gl_->dyn_vbo);
  if (gl_->ui_vao) glDeleteVertexArrays(1, &gl_->ui_vao);
  if (gl_->ui_vbo) glDeleteBuffers(1, &gl_->ui_vbo);
  for (GLuint p : {gl_->lit, gl_->flat, gl_->ui, gl_->table})
    if (p) glDeleteProgram(p);
}

// Builds programs, default textures, vertex layouts and atlases in that order. Only shader failure
// is fatal; missing fonts and a reported GL error are logged and startup goes on.
bool Renderer::Init(bool gles) {
  gl_ = std::make_unique<Gl>();
  // The same shader bodies serve desktop OpenGL 3.3 and OpenGL ES 3.
  std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  gl_->lit = Link(header, kLitVs, kLitFs, log_);
  gl_->flat = Link(header, kFlatVs, kFlatFs, log_);
  gl_->ui = Link(header, kUiVs, kUiFs, log_);
  gl_->table = Link(header, kTableVs, kTableFs, log_);
  // All four programs are required, so the renderer gives up before looking up any uniform.
  if (!gl_->lit || !gl_->flat || !gl_->ui || !gl_->table) return false;
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  gl_->lit_model = u(gl_->lit, "u_model");
  gl_->lit_viewproj = u(gl_->lit, "u_viewproj");
  gl_->lit_tex = u(gl_->lit, "u_tex");
  gl_->lit_tint = u(gl_->lit, "u_tint");
  gl_->lit_light = u(gl_->lit, "u_light");
  gl_->lit_eye = u(gl_->lit, "u_eye");
  gl_->lit_view_dir = u(gl_->lit, "u_view_dir");
  gl_->lit_ortho = u(gl_->lit, "u_ortho");
  gl_->lit_ambient = u(gl_->lit, "u_ambient");
  gl_->lit_spec = u(gl_->lit, "u_spec");
  gl_->lit_shine = u(gl_->lit, "u_shine");
  gl_->flat_viewproj = u(gl_->flat, "u_viewproj");
  gl_->flat_round = u(gl_->flat, "u_round");
  gl_->ui_proj = u(gl_->ui, "u_proj");
  gl_->table_viewproj = u(gl_->table, "u_viewproj");
  gl_->table_light = u(gl_->table, "u_light");
  gl_->table_ambient = u(gl_->table, "u_ambient");
  gl_->table_tex = u(gl_->table, "u_tex");
  gl_->table_tint = u(gl_->table, "u_tint");
  gl_->ui_tex = u(gl_->ui, "u_tex");
  gl_->ui_alpha = u(gl_->ui, "u_alpha_only");

  // One sphere serves the balls; DrawScene scales it by each ball's radius.
  gl_->sphere.Upload(MakeSphere());

  font_ = Font::Load(Font::DefaultPath(false));
  bold_font_ = Font::Load(Font::DefaultPath(true));
  if (!font_) log_.Warning("renderer: no DejaVu Sans font (fonts-dejavu-core); texts are not drawn");
  // Falls back to the regular face so that bold text is still drawn. Both pointers stay null when
  // neither font is found.
  if (!bold_font_ && font_) bold_font_ = Font::Load(Font::DefaultPath(false));

  // The fonts must be loaded by now, as the ball pictures draw their numbers with the bold one.
  for (int n = 0; n < 16; ++n) gl_->balls[n].Upload(MakeBallTexture(n, bold_font_.get()), true, true);
  gl_->cloth_tex.Upload(MakeClothTexture(kDefaultCloth), true, false);
  gl_->frame_tex.Upload(MakeWoodTexture({120, 62, 30, 255}), true, false);
  gl_->cue_tex.Upload(MakeCueTexture(), false, true);
  // Tiny plain textures let untextured surfaces use the same shaders.
  gl_->white_tex.Upload(Bitmap(2, 2, {255, 255, 255, 255}), false, false);
  gl_->dark_tex.Upload(Bitmap(2, 2, {8, 8, 8, 255}), false, false);

  glGenVertexArrays(1, &gl_->dyn_vao);
  glGenBuffers(1, &gl_->dyn_vbo);
  glBindVertexArray(gl_->dyn_vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->dyn_vbo);
  // Nine floats make 36 bytes per vertex, with the position at byte 0, uv at 12 and colour at 20.
  // The push helper in DrawScene must write the same order.
  const GLsizei dstride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, dstride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, dstride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, dstride, reinterpret_cast<void*>(5 * sizeof(float)));

  glGenVertexArrays(1, &gl_->ui_vao);
  glGenBuffers(1, &gl_->ui_vbo);
  glBindVertexArray(gl_->ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->ui_vbo);
  // UiVertex must begin with position, uv and colour as consecutive floats in this order, because
  // the offsets below are given as plain float counts.
  const GLsizei ustride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  sprite_atlas_ = Bitmap(kAtlasSize, kAtlasSize, {0, 0, 0, 0});
  glyph_atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  glGenTextures(1, &gl_->glyph_tex);
  // DrawSprite falls back to "white" for unknown names, so it has to be in the atlas.
  AddSprite("white", Bitmap(8, 8, {255, 255, 255, 255}));
  AddSprite("circle", CircleImage(64));
  // The border of 16 is wider than the corner radius of 14, so the curves stay inside the
  // unstretched corners when the sprite is sliced.
  AddSprite("rounded", RoundedImage(48, 14), 16);
  // With padding, the three sprites above take 126 pixels of the first shelf. Icons of 66 pixels
  // follow up to ball_12, which ends at 984; ball_13 would reach 1050 and opens a new shelf.
  for (int n = 0; n < 16; ++n) AddSprite("ball_" + std::to_string(n), BallIcon(n, bold_font_.get(), 64));
  if (glGetError() != GL_NO_ERROR) log_.Warning("renderer: OpenGL reported an error while starting");
  return true;
}

// Rebuilds the table meshes from the shape and replaces earlier ones in place, so it may be called
// again for another table.
void Renderer::SetTable(const TableShape& shape) {
  TableMeshes t = BuildTableMeshes(shape);
  gl_->cloth.Upload(t.cloth);
  gl_->cushions.Upload(t.cushions);
  gl_->rims.Upload(t.pocket_rims);
  gl_->holes.Upload(t.holes);
  gl_->frame.Upload(t.frame);
  gl_->has_table = true;
}

void Renderer::SetBallTexture(int number, const Bitmap& image) {
  // Numbers index the 16 ball textures directly, so anything outside 0 to 15 is refused.
  if (number < 0 || number >= 16 || image.Empty()) {
    log_.Warning("renderer: ball picture " + std::to_string(number) + " dropped (no such ball or empty)");
    return;
  }
  gl_->balls[number].Upload(image, true, true);
}

// The cushions and pocket rims are drawn with this texture too, so they change with the cloth. An
// empty picture leaves the current one in place.
void Renderer::SetClothTexture(const Bitmap& image) {
  if (!image.Empty()) gl_->cloth_tex.Upload(image, true, true);
}
void Renderer::SetFrameTexture(const Bitmap& image) {
  if (!image.Empty()) gl_->frame_tex.Upload(image, true, true);
}
void Renderer::SetCueTexture(const Bitmap& image) {
  // Clamped rather than repeated, unlike the cloth and frame.
  if (!image.Empty()) gl_->cue_tex.Upload(image, false, true);
}

// Must run before the other drawing of a frame: it fixes the viewport that clipping and scaling
// rely on and resets the triangle count.
void Renderer::BeginFrame(int w, int h) {
  drawable_w_ = w;
  drawable_h_ = h;
  viewport_ = LayoutViewport(w, h);
  triangles_ = 0;
  // Clearing obeys the scissor box, and the previous frame left one set; the whole drawable must
  // be cleared here.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1.0f);
  // A depth clear has no effect while depth writes are off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  // Only the layout's rectangle is drawn; the bars beside it stay black.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glClearColor(0.06f, 0.07f, 0.08f, 1);
  // Only colour is cleared again, as depth was already cleared over the whole drawable.
  glClear(GL_COLOR_BUFFER_BIT);
}

// Draws opaque things first with depth writes on, then blended quads that test depth without
// writing it. Sets the state it needs on entry, and at the end turns off depth testing and culling
// for the interface.
void Renderer::DrawScene(const Camera& camera, const SceneView& scene) {
  Vec2 screen = ScreenSize();
  Mat4 vp = camera.ViewProjection(screen);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors z (a left-handed world), which turns windings around.
  glFrontFace(GL_CW);

  // These uniforms hold for the whole frame; the draw helper sets only what differs from mesh to
  // mesh.
  glUseProgram(gl_->lit);
  glUniformMatrix4fv(gl_->lit_viewproj, 1, GL_FALSE, vp.m);
  glUniform3f(gl_->lit_light, kLightDir.x, kLightDir.y, kLightDir.z);
  Vec3 eye = camera.Position(), fwd = camera.Forward();
  glUniform3f(gl_->lit_eye, eye.x, eye.y, eye.z);
  glUniform3f(gl_->lit_view_dir, fwd.x, fwd.y, fwd.z);
  // Tells the shader to use one view direction instead of computing it from the eye position.
  glUniform1i(gl_->lit_ortho, camera.kind == Camera::Kind::Orthographic ? 1 : 0);
  glUniform1i(gl_->lit_tex, 0);
  glActiveTexture(GL_TEXTURE0);

  // Expects the lit program to be bound and skips meshes that were never filled.
  auto draw = [&](const GpuMesh& m, GLuint tex, const Mat4& model, Color tint, float ambient, float spec,
                  float shine) {
    if (!m.count) return;
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniformMatrix4fv(gl_->lit_model, 1, GL_FALSE, model.m);
    glUniform4f(gl_->lit_tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(gl_->lit_ambient, ambient);
    glUniform1f(gl_->lit_spec, spec);
    glUniform1f(gl_->lit_shine, shine);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    triangles_ += m.count / 3;
  };

  if (scene.show_table && gl_->has_table) {
    glUseProgram(gl_->table);
    glUniformMatrix4fv(gl_->table_viewproj, 1, GL_FALSE, vp.m);
    glUniform3f(gl_->table_light, kLightDir.x, kLightDir.y, kLightDir.z);
    glUniform1i(gl_->table_tex, 0);
    // The table's counterpart of draw, for the simpler program: no model matrix and no highlight,
    // since table vertices are in world space.
    auto flat = [&](const GpuMesh& m, GLuint tex, Color tint, float ambient) {
      if (!m.count) return;
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform4f(gl_->table_tint, tint.r, tint.g, tint.b, tint.a);
      glUniform1f(gl_->table_ambient, ambient);
      glBindVertexArray(m.vao);
      glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
      triangles_ += m.count / 3;
    };
    flat(gl_->cloth, gl_->cloth_tex.id, {1, 1, 1, 1}, 0.5f);
    // The same cloth at 80 percent brightness sets the cushions off from the playing surface.
    flat(gl_->cushions, gl_->cloth_tex.id, {0.8f, 0.8f, 0.8f, 1}, 0.5f);
    flat(gl_->rims, gl_->cloth_tex.id, {0.8f, 0.8f, 0.8f, 1}, 0.5f);
    glDisable(GL_CULL_FACE);  // pocket walls are seen from inside
    // Ambient 1 cancels the directional term, so the holes are evenly dark from any side.
    flat(gl_->holes, gl_->dark_tex.id, {0.5f, 0.5f, 0.5f, 1}, 1.0f);
    glEnable(GL_CULL_FACE);
    flat(gl_->frame, gl_->frame_tex.id, {1, 1, 1, 1}, 0.45f);
    // Uniform values belong to their program, so those set before the table still hold once it is
    // bound again.
    glUseProgram(gl_->lit);
  }

  for (const BallView& b : scene.balls) {
    if (!b.visible) continue;
    // An out-of-range number borrows the nearest valid texture instead of indexing past the array.
    int n = std::clamp(b.number, 0, 15);
    // Read from right to left: the sphere is scaled to the radius, turned in place and then moved.
    // Another order would swing the ball around the origin.
    Mat4 model = Mat4::Translate(b.position) * Mat4::Euler(b.rotation_deg) * Mat4::Scale({b.radius, b.radius, b.radius});
    draw(gl_->sphere, gl_->balls[n].id, model, {1, 1, 1, 1}, 0.5f, 0.55f, 80);
  }

  if (scene.cue.visible) {
    const CueView& c = scene.cue;
    Vec3 z = gfx::Normalize(c.direction);
    // Without a direction no axes can be built, so the cue is left out.
    if (Length(z) > 0) {
      // A cue pointing nearly straight up or down would be almost parallel to the usual up vector
      // and their cross product would vanish, so the x axis takes over.
      Vec3 up = std::fabs(z.y) > 0.95f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
      Vec3 x = gfx::Normalize(Cross(up, z));
      Vec3 y = Cross(z, x);
      // The rod is rebuilt only when the cue's shape changes (a shop cue).
      if (c.length != gl_->cue_shape[0] || c.tip_radius != gl_->cue_shape[1] || c.butt_radius != gl_->cue_shape[2]) {
        gl_->cue.Upload(MakeRod(c.length, c.tip_radius, c.butt_radius));
        gl_->cue_shape[0] = c.length;
        gl_->cue_shape[1] = c.tip_radius;
        gl_->cue_shape[2] = c.butt_radius;
      }
      // Maps the rod's local origin to the tip and its z axis to the cue's direction.
      Mat4 model = Mat4::FromAxes(x, y, z, c.tip);
      draw(gl_->cue, gl_->cue_tex.id, model, {1, 1, 1, 1}, 0.5f, 0.35f, 40);
    }
  }

  // Lines and particles: flat colour, blended over the scene.
  std::vector<float> verts;
  // Appends one vertex of nine floats in the layout Init declared; the vertex counts below divide
  // by that nine.
  auto push = [&verts](Vec3 p, float u, float v, Color c) {
    verts.insert(verts.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
  };
  // Two triangles sharing the edge a to c. Corners go around the quad, and their uv values span 0
  // to 1 so that the round shader can find the centre.
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col) {
    push(a, 0, 0, col);
    push(b, 1, 0, col);
    push(c, 1, 1, col);
    push(a, 0, 0, col);
    push(c, 1, 1, col);
    push(d, 0, 1, col);
  };
  Vec3 cam_pos = camera.Position(), cam_fwd = camera.Forward();
  for (const LineRenderer* line : scene.lines) {
    // A line needs two points to have a segment.
    if (!line || !line->enabled || line->PositionCount() < 2) continue;
    const auto& pts = line->Points();
    // Three points give two segments when open and three when looped; the modulo below joins the
    // last point to the first.
    size_t segs = line->loop ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
      Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
      Vec3 dir = b - a;
      // Coinciding points have no direction to widen the segment across.
      if (Length(dir) < 1e-6f) continue;
      // Under perspective the direction is taken from the segment's midpoint; an orthographic view
      // looks the same way everywhere.
      Vec3 to_cam = camera.kind == Camera::Kind::Orthographic ? -cam_fwd : cam_pos - (a + b) * 0.5f;
      // Perpendicular to both the segment and the view, so the flat strip shows its full width to
      // the camera. Half the width goes to each side.
      Vec3 side = gfx::Normalize(Cross(dir, to_cam)) * (line->width * 0.5f);
      quad(a - side, b - side, b + side, a + side, line->color);
    }
  }
  // Splits the shared buffer: vertices before this are drawn as plain quads, those after it as
  // soft discs. Lines must therefore all be pushed before shadows and particles.
  size_t line_vertex_count = verts.size() / 9;
  // Soft shadows under the balls, cast away from the light onto the cloth.
  if (scene.show_table) {
    for (const BallView& b : scene.balls) {
      if (!b.visible) continue;
      // The cloth is taken to lie one ball radius below y = 0, so a ball resting at y = 0 has a
      // height equal to its radius.
      float h = b.position.y + b.radius;  // height of the centre above the cloth
      // No shadow for a ball that has sunk below the cloth or is far above it.
      if (h < -0.01f || h > 3) continue;
      // Follows the light ray from the centre down to the cloth. The light's slope is -0.5 in x
      // and 0.6 in z per unit of height, so at height 1 the shadow moves by +0.5 in x and -0.6 in
      // z. The small lift keeps it from fighting the cloth for depth.
      Vec3 c{b.position.x - kLightDir.x / kLightDir.y * h, -b.radius + 0.004f,
             b.position.z - kLightDir.z / kLightDir.y * h};
      // A little larger than the ball, because the round shader fades the rim to nothing.
      float s = b.radius * 1.25f;
      Color col{0, 0, 0, 0.45f};
      quad({c.x - s, c.y, c.z - s}, {c.x + s, c.y, c.z - s}, {c.x + s, c.y, c.z + s}, {c.x - s, c.y, c.z + s}, col);
    }
  }
  // Particles face the camera.
  Vec3 right{camera.View().at(0, 0), camera.View().at(0, 1), camera.View().at(0, 2)};
  // The first two rows of a view matrix are the camera's right and up axes in world space, which
  // is what turns the quads towards it.
  Vec3 upv{camera.View().at(1, 0), camera.View().at(1, 1), camera.View().at(1, 2)};
  for (const ParticleSystem* ps : scene.particles) {
    if (!ps) continue;
    for (const Particle& p : ps->Particles()) {
      // The size is added on both sides of the centre, so a particle is twice its size across.
      Vec3 r = right * p.size, u = upv * p.size;
      quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, p.color);
    }
  }
  if (!verts.empty()) {
    // The strips and quads may show either side to the camera.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so balls hide what lies behind them, but overlapping transparent
    // quads do not cut holes into each other.
    glDepthMask(GL_FALSE);
    glUseProgram(gl_->flat);
    glUniformMatrix4fv(gl_->flat_viewproj, 1, GL_FALSE, vp.m);
    glBindVertexArray(gl_->dyn_vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->dyn_vbo);
    glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(float), verts.data(), GL_STREAM_DRAW);
    if (line_vertex_count) {
      glUniform1i(gl_->flat_round, 0);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(line_vertex_count));
    }
    size_t total = verts.size() / 9;
    // Shadows and particles come from the rest of the same buffer, with the round falloff switched
    // on.
    if (total > line_vertex_count) {
      glUniform1i(gl_->flat_round, 1);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(line_vertex_count), static_cast<GLsizei>(total - line_vertex_count));
    }
    triangles_ += total / 3;
    // Restored so that later opaque drawing and depth clears work again.
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Back to OpenGL's default winding, undoing the mirrored setting used for the scene.
  glFrontFace(GL_CCW);
}

// ---- Interface ----

bool Renderer::PackSprite(const std::string& name, const Bitmap& img, int border) {
  // Places a picture on the current shelf, a row as tall as its tallest sprite, and opens a new
  // shelf below when the row is full. The padding is one pixel on each side. Returns false, with
  // nothing recorded in sprites_, when there is no room.
  const int pad = 2;
  // Too large even for an empty atlas.
  if (img.width + pad > kAtlasSize || img.height + pad > kAtlasSize) return false;
  if (shelf_x_ + img.width + pad > kAtlasSize) {
    shelf_x_ = 0;
    shelf_y_ += shelf_h_;
    shelf_h_ = 0;
  }
  if (shelf_y_ + img.height + pad > kAtlasSize) return false;
  // The picture starts one pixel in, leaving room for the border copied below.
  int x0 = shelf_x_ + 1, y0 = shelf_y_ + 1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) sprite_atlas_.Set(x0 + x, y0 + y, img.At(x, y));
  // Repeat the edges into the padding so filtering never reads a neighbour.
  for (int y = -1; y <= img.height; ++y)
    for (int x = -1; x <= img.width; ++x) {
      if (x >= 0 && x < img.width && y >= 0 && y < img.height) continue;
      // Clamping picks the nearest edge pixel: the padding at -1, -1 takes the colour of 0, 0.
      sprite_atlas_.Set(x0 + x, y0 + y, img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1)));
    }
  sprites_[name] = {x0, y0, img.width, img.height, border};
  shelf_x_ += img.width + pad;
  shelf_h_ = std::max(shelf_h_, img.height + pad);
  sprites_dirty_ = true;
  return true;
}

// Adds or replaces a named sprite. A new one normally goes into free space; a replacement, or one
// that does not fit, causes a full repack, which also reclaims the space of the old picture.
void Renderer::AddSprite(const std::string& name, const Bitmap& image, int border) {
  if (image.Empty()) {
    log_.Warning("renderer: empty picture for sprite \"" + name + "\" dropped");
    return;
  }
  bool replacing = sprites_.count(name) != 0;
  // The source picture is kept because a repack starts from an empty atlas.
  sprite_sources_[name] = {image, border};
  if (!replacing && PackSprite(name, image, border)) return;
  // A replaced or overflowing sprite: repack everything.
  FlushUi();
  // The pending triangles were flushed just before, since their texture coordinates refer to the
  // layout that is dropped here.
  sprite_atlas_ = Bitmap(kAtlasSize, kAtlasSize, {0, 0, 0, 0});
  sprites_.clear();
  shelf_x_ = shelf_y_ = shelf_h_ = 0;
  for (const auto& [n, src] : sprite_sources_)
    if (!PackSprite(n, src.first, src.second)) log_.Warning("renderer: sprite \"" + n + "\" does not fit the atlas");
}

bool Renderer::HasSprite(const std::string& name) const { return sprites_.count(name) != 0; }

// Returns the batch new triangles belong to, starting one when the texture or clip differs from
// the last. Only the last batch is considered, so the painting order is kept: a sprite, a text and
// another sprite make three batches. Texture 0 is the sprite atlas and 1 the glyph atlas.
Renderer::UiBatch& Renderer::BatchFor(int texture) {
  bool clipped = !clips_.empty();
  // Unclipped batches share a default rectangle, so they compare equal and can merge.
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

// The batch is fetched before the vertices are added, because a new batch records the current end
// of the buffer as its first vertex.
void Renderer::AddUiTriangle(int texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  UiBatch& batch = BatchFor(texture);
  ui_vertices_.insert(ui_vertices_.end(), {a, b, c});
  batch.count += 3;
}

// The first corner is bottom left and the second top right in layout units, where y runs up; v0
// belongs to the bottom edge.
void Renderer::AddUiQuad(int texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         Color c) {
  UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
      d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  AddUiTriangle(texture, a, b, d);
  AddUiTriangle(texture, a, d, e);
}

// Intersects with the enclosing clip, so a nested area can only shrink. An area from 50 to 150
// inside one from 0 to 100 becomes 50 to 100. Areas that do not meet give size 0, which hides
// their contents. Pair each call with PopClip.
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
  // An extra pop is ignored.
  if (!clips_.empty()) clips_.pop_back();
}

void Renderer::DrawRect(const DrawArea& rect, Color color) {
  SpriteDraw s;
  s.color = color;
  DrawSprite(rect, s);
}

// Draws a sprite plain, sliced into nine parts, or partly filled. Slicing comes first: a sliced
// sprite with a border ignores the fill amount unless it is 0, in which case nothing is drawn.
void Renderer::DrawSprite(const DrawArea& rect, const SpriteDraw& s) {
  auto it = sprites_.find(s.sprite);
  if (it == sprites_.end()) {
    // The set makes a missing name log once instead of in each frame.
    if (missing_sprites_.insert(s.sprite).second)
      log_.Warning("renderer: no sprite named \"" + s.sprite + "\"; drawn plain");
    it = sprites_.find("white");
  }
  const SpriteRect& sp = it->second;
  const float inv = 1.0f / kAtlasSize;
  // Atlas rows run from the top; layout y runs up.
  float u0 = sp.x * inv, u1 = (sp.x + sp.w) * inv, vt = sp.y * inv, vb = (sp.y + sp.h) * inv;
  float fill = std::clamp(s.fill_amount, 0.0f, 1.0f);
  if (fill <= 0 || rect.width <= 0 || rect.height <= 0) return;
  Color c = s.color;
  if (s.sliced && sp.border > 0) {
    // Corners keep their size unless the rectangle is too small; a border of 16 in a rectangle 20
    // high is cut to 10.
    float bx = std::min<float>(sp.border, rect.width / 2), by = std::min<float>(sp.border, rect.height / 2);
    float xs[4] = {rect.x, rect.x + bx, rect.Right() - bx, rect.Right()};
    // Listed from the top down to match the atlas rows, so entry j + 1 is the lower edge of a
    // strip.
    float ys[4] = {rect.Top(), rect.Top() - by, rect.y + by, rect.y};
    float bu = sp.border * inv;
    // The corner cells use the full border of the sprite, and the cells between them stretch.
    float us[4] = {u0, u0 + bu, u1 - bu, u1};
    float vs[4] = {vt, vt + bu, vb - bu, vb};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        AddUiQuad(0, xs[i], ys[j + 1], xs[i + 1], ys[j], us[i], vs[j + 1], us[i + 1], vs[j], c);
    return;
  }
  float x0 = rect.x, x1 = rect.Right(), y0 = rect.y, y1 = rect.Top();
  float qu0 = u0, qu1 = u1, qv0 = vb, qv1 = vt;  // qv0 at the bottom edge
  // Position and texture are cut by the same share, so the picture is uncovered rather than
  // squeezed. A rectangle from 10 to 110 at 0.25 covers 10 to 35, or 85 to 110 when filled from
  // the end.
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
    // A full turn would take 64 triangles, so a quarter takes 16; a tiny amount still gets one.
    int steps = std::max(1, static_cast<int>(std::ceil(64 * fill)));
    // Maps a share of the turn to a point on the rectangle's edge and its texture position. A
    // share of 0 is the top centre, 0.125 the top right corner and 0.25 the middle of the right
    // side.
    auto point = [&](float t, float* px, float* py, float* pu, float* pv) {
      float a = kPi / 2 - t * 2 * kPi;  // from the top, clockwise
      float dx = std::cos(a), dy = std::sin(a);
      // Stretches the unit direction until its larger part is 1: at 45 degrees both parts are
      // about 0.707, k is about 1.414 and the point is the corner.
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
      AddUiTriangle(0, {cx, cy, cu, cv, c.r, c.g, c.b, c.a}, {ax, ay, au, av, c.r, c.g, c.b, c.a},
                    {bx, by, bu, bv, c.r, c.g, c.b, c.a});
    }
    return;
  }
  AddUiQuad(0, x0, y0, x1, y1, qu0, qv0, qu1, qv1, c);
}

// Returns the glyph's place in the atlas, copying it in on first use. The pointer lasts until the
// atlas starts over, so use it before asking for another glyph. Null means the glyph is too large
// for the atlas.
const Renderer::GlyphSlot* Renderer::Glyph(Font& font, uint32_t cp, float pixel_size, bool bold) {
  // The same quarter-pixel rounding as the font's own cache, so nearby sizes share a slot.
  int key_size = static_cast<int>(std::lround(pixel_size * 4));
  // Both faces share this map and atlas, so the key needs the bold flag.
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
    glyphs_.clear();
    std::fill(glyph_atlas_.begin(), glyph_atlas_.end(), 0);
    gshelf_x_ = gshelf_y_ = gshelf_h_ = 0;
    if (g.width + pad > kAtlasSize || g.height + pad > kAtlasSize) return nullptr;
  }
  // Also kept for glyphs without pixels, such as spaces; DrawText skips these by their zero width.
  GlyphSlot slot{gshelf_x_, gshelf_y_, g.width, g.height, g.x_offset, g.y_offset, g.advance};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      glyph_atlas_[static_cast<size_t>(slot.y + y) * kAtlasSize + slot.x + x] = g.coverage[y * g.width + x];
  // The free pixel to the right and below keeps filtering from picking up the neighbouring glyph.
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
}  // namespace

// Lays the text out in drawable pixels, where glyphs are rasterised, and converts the results back
// to layout units for alignment. DrawText and CaretRect both use it, so the caret lines up with
// the drawn text.
static PlacedLines PlaceText(Font& font, const DrawArea& rect, std::string_view text, const TextDraw& style,
                             float scale) {
  PlacedLines p;
  float px = style.size * scale;
  p.layout = font.Layout(text, px, style.wrap ? rect.width * scale : 0);
  float h = p.layout.Height() / scale;
  switch (style.v_align) {
    case VAlign::Top: p.top = rect.Top(); break;
    // Centres the whole block: text 20 high in a rectangle from 0 to 40 has its top at 30 and its
    // bottom at 10.
    case VAlign::Middle: p.top = rect.y + (rect.height + h) / 2; break;
    case VAlign::Bottom: p.top = rect.y + h; break;
  }
  for (const TextLine& l : p.layout.lines) {
    // Lines are aligned one by one by their own width.
    float w = l.width / scale;
    float x = style.h_align == HAlign::Left ? rect.x : style.h_align == HAlign::Center ? rect.x + (rect.width - w) / 2
                                                                                        : rect.Right() - w;
    // One entry per layout line; DrawText uses the same index for both.
    p.line_x.push_back(x);
  }
  return p;
}

// Adds one quad per visible glyph to the glyph batch. Nothing appears until FlushUi, and nothing
// is drawn when no font was loaded.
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
      const GlyphSlot* g = Glyph(*f, pg.code_point, px, style.bold);
      // Spaces have no pixels, and their advance is already part of the next glyph's position.
      if (!g || g->w == 0) continue;
      float gx = left_px + std::round(pg.x) + g->xoff;
      // Font offsets run down while layout y runs up, hence the minus: an offset of -15 on a
      // baseline at 100 puts the glyph's top at 115.
      float gtop = baseline_px - g->yoff;
      // Back to layout units, which FlushUi's projection expects.
      float x0 = gx / scale, x1 = (gx + g->w) / scale;
      float y1 = gtop / scale, y0 = (gtop - g->h) / scale;
      AddUiQuad(1, x0, y0, x1, y1, g->x * inv, (g->y + g->h) * inv, (g->x + g->w) * inv, g->y * inv, style.color);
    }
  }
}

DrawArea Renderer::CaretRect(const DrawArea& rect, std::string_view text, const TextDraw& style,
                               size_t code_points) {
  Font* f = font(style.bold);
  float scale = UiScale();
  if (!f) return {rect.x, rect.y, 2, rect.height};
  TextDraw one = style;
  // The caret belongs to a single line, so wrapping is switched off whatever the style says.
  one.wrap = false;
  // A space stands in for empty text so that the caret still gets a line height and a vertical
  // position.
  PlacedLines p = PlaceText(*f, rect, text.empty() ? std::string_view(" ") : text, one, scale);
  float h = p.layout.line_height / scale;
  float x = p.line_x.empty() ? rect.x : p.line_x[0];
  if (!text.empty() && !p.layout.lines.empty()) {
    const TextLine& l = p.layout.lines[0];
    if (code_points >= l.glyphs.size()) x += l.width / scale;
    else x += l.glyphs[code_points].x / scale;
  } else if (text.empty()) {
    // With no text there is no width to align, so the caret goes to the left edge, middle or right
    // edge.
    x = style.h_align == HAlign::Left ? rect.x : style.h_align == HAlign::Center ? rect.x + rect.width / 2 : rect.Right();
  }
  return {x, p.top - h, std::max(1.5f, 2.0f / scale * scale), h};
}

// Uploads changed atlases, draws the batches in order and empties the lists. It also runs in the
// middle of a frame, when an atlas is about to be rebuilt.
void Renderer::FlushUi() {
  if (ui_vertices_.empty()) {
    ui_batches_.clear();
    return;
  }
  // Waiting until now turns several additions into a single upload.
  if (sprites_dirty_) {
    gl_->sprite_tex.Upload(sprite_atlas_, false, false);
    sprites_dirty_ = false;
  }
  if (glyphs_dirty_) {
    glBindTexture(GL_TEXTURE_2D, gl_->glyph_tex);
    // One byte per pixel, so rows are declared as tightly packed.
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
  // Alpha is blended separately so that an opaque target stays opaque: with source alpha 0.5 over
  // 1 the result is 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(gl_->ui);
  // Layout units with the origin at the bottom left and y running up.
  Mat4 proj = Mat4::Ortho(0, kLayoutWidth, 0, kLayoutHeight, -1, 1);
  glUniformMatrix4fv(gl_->ui_proj, 1, GL_FALSE, proj.m);
  glUniform1i(gl_->ui_tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->ui_vbo);
  glBufferData(GL_ARRAY_BUFFER, ui_vertices_.size() * sizeof(UiVertex), ui_vertices_.data(), GL_STREAM_DRAW);
  float scale = UiScale();
  for (const UiBatch& b : ui_batches_) {
    if (!b.count) continue;
    if (b.clipped) {
      // Clips are in layout units, while the scissor box is in drawable pixels and starts at the
      // viewport's corner. Left at 10.5 with a scale of 1.5 is 15.75, rounded down to 15.
      int x = viewport_.x + static_cast<int>(std::floor(b.clip.x * scale));
      int y = viewport_.y + static_cast<int>(std::floor(b.clip.y * scale));
      int w = static_cast<int>(std::ceil(b.clip.width * scale)), h = static_cast<int>(std::ceil(b.clip.height * scale));
      glScissor(x, y, std::max(0, w), std::max(0, h));
    } else {
      // Without a clip the box must be widened again, or the previous batch's clip would still
      // apply.
      glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    }
    glBindTexture(GL_TEXTURE_2D, b.texture == 0 ? gl_->sprite_tex.id : gl_->glyph_tex);
    glUniform1i(gl_->ui_alpha, b.texture == 1 ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    triangles_ += b.count / 3;
  }
  // Leaves the box as BeginFrame set it, for whatever is drawn next.
  glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Clearing here lets drawing go on after a flush without repeating earlier triangles.
  ui_vertices_.clear();
  ui_batches_.clear();
}

}  // namespace pool
