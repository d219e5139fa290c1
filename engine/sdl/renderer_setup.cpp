// The renderer's GL set-up: the shader programs, the built-in meshes and
// looks, the streaming buffers, the table's meshes, and the start of a frame.
#include <epoxy/gl.h>

#include <string>

#include "engine/sdl/renderer_gl.h"
#include "engine/sdl/textures.h"

namespace pool {

namespace {

// The normal goes through the upper 3x3 of u_model, which keeps its direction right for rotation
// and uniform scale; a model matrix with uneven scale would tilt it. Any change of length is
// undone by the normalize in kLitFs.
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

// Ambient sets the floor of the diffuse light: with u_ambient 0.4 and d 0.5 the factor is 0.4 +
// 0.6 * 0.5 = 0.7. The highlight is added after the tint, so it stays white on a coloured ball.
// u_light must have unit length, and an orthographic camera uses one view direction for the whole
// scene.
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

// v_light arrives interpolated from the corners and scales the colour alone, so the alpha of
// texture and tint passes through unlit.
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

// Positions are already in world space, so there is no model matrix; the attribute order must
// match the dyn_vao set-up in Init.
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

// With u_round set, the quad fades to a soft disc by distance from its middle. At uv (0.875, 0.5)
// r is 0.75, a is 0.25, and the smoothing gives 0.0625 * 2.5 = 0.156; from r = 1 outwards, corners
// included, the alpha is 0.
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

// With u_alpha_only the texture's red channel is coverage and the colour comes wholly from the
// vertices. Otherwise texel and vertex colour multiply, so a white texel shows the plain vertex
// colour.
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

// Returns 0 on failure, a name OpenGL gives to no shader, after logging the driver's message cut
// to the buffer's size.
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

// The header is put in front of both bodies because #version has to come before any other code.
// Both stages are compiled before the check, so one run logs the errors of both.
GLuint Link(const std::string& header, const char* vs, const char* fs, Log& log) {
  GLuint v = Compile(GL_VERTEX_SHADER, header + vs, log);
  GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, log);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The shaders are still attached here, so this marks them for deletion and they go when the
  // program does.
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

}  // namespace

// A failed Init returns null, and the destructor then frees whatever had been made up to that
// point.
std::unique_ptr<Renderer> Renderer::Create(Log& log, bool gles) {
  std::unique_ptr<Renderer> r(new Renderer(log));
  if (!r->Init(gles)) return nullptr;
  return r;
}

Renderer::Renderer(Log& log) : log_(log) {}

// Needs the context still current. The zero checks matter because a failed Init leaves later
// objects uncreated; a null gl_ means that Init did not begin.
Renderer::~Renderer() {
  if (!gl_) return;
  ReleasePictures();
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

bool Renderer::Init(bool gles) {
  gl_ = std::make_unique<Gl>();
  // The same shader bodies serve desktop OpenGL 3.3 and OpenGL ES 3.
  std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  gl_->lit = Link(header, kLitVs, kLitFs, log_);
  gl_->flat = Link(header, kFlatVs, kFlatFs, log_);
  gl_->ui = Link(header, kUiVs, kUiFs, log_);
  gl_->table = Link(header, kTableVs, kTableFs, log_);
  // Checked after all four links, so every failing program has been logged by now.
  if (!gl_->lit || !gl_->flat || !gl_->ui || !gl_->table) return false;
  // A uniform the driver has dropped yields -1, which the glUniform calls silently ignore.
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

  gl_->sphere.Upload(MakeSphere());

  font_ = Font::Load(Font::DefaultPath(false));
  // Both fonts are loaded before the ball pictures below, which are made with bold_font_.
  bold_font_ = Font::Load(Font::DefaultPath(true));
  if (!font_) log_.Warning("renderer: no DejaVu Sans font (fonts-dejavu-core); texts are not drawn");
  // Without a bold face the regular one is loaded a second time, so bold text is still drawn.
  if (!bold_font_ && font_) bold_font_ = Font::Load(Font::DefaultPath(false));

  for (int n = 0; n < 16; ++n) gl_->balls[n].Upload(MakeBallTexture(n, bold_font_.get()), true, true);
  gl_->cloth_tex.Upload(MakeClothTexture(kDefaultCloth), true, false);
  gl_->frame_tex.Upload(MakeWoodTexture({120, 62, 30, 255}), true, false);
  gl_->cue_tex.Upload(MakeCueTexture(), false, true);
  gl_->white_tex.Upload(Bitmap(2, 2, {255, 255, 255, 255}), false, false);
  gl_->dark_tex.Upload(Bitmap(2, 2, {8, 8, 8, 255}), false, false);

  glGenVertexArrays(1, &gl_->dyn_vao);
  glGenBuffers(1, &gl_->dyn_vbo);
  glBindVertexArray(gl_->dyn_vao);
  // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so the
  // buffer must be bound first.
  glBindBuffer(GL_ARRAY_BUFFER, gl_->dyn_vbo);
  // Matches FlatQuads::Push in renderer_lines.cpp: 36 bytes a vertex, with position at byte 0, uv
  // at 12 and colour at 20. Change both together.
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
  // UiVertex is 32 bytes: position at byte 0, uv at 8, colour at 16. Reordering its fields means
  // changing these offsets.
  const GLsizei ustride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // The atlas must have its size before AddBuiltInSprites packs pictures into it.
  sprite_atlas_ = Bitmap(kAtlasSize, kAtlasSize, {0, 0, 0, 0});
  glyph_atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  glGenTextures(1, &gl_->glyph_tex);
  AddBuiltInSprites();
  if (glGetError() != GL_NO_ERROR) log_.Warning("renderer: OpenGL reported an error while starting");
  return true;
}

// Calling it again refills the same GL objects, so a new table shape leaks nothing.
void Renderer::SetTable(const TableShape& shape) {
  TableMeshes t = BuildTableMeshes(shape);
  gl_->cloth.Upload(t.cloth);
  gl_->cushions.Upload(t.cushions);
  gl_->rims.Upload(t.pocket_rims);
  gl_->holes.Upload(t.holes);
  gl_->frame.Upload(t.frame);
  gl_->has_table = true;
  ++looks_version_;
}

void Renderer::SetBallTexture(int number, const Bitmap& image) {
  if (number < 0 || number >= 16 || image.Empty()) {
    log_.Warning("renderer: ball picture " + std::to_string(number) + " dropped (no such ball or empty)");
    return;
  }
  gl_->balls[number].Upload(image, true, true);
  // The version is part of what EndComposing writes, so a frame with identical batches still
  // compares as changed.
  ++looks_version_;
}

void Renderer::SetClothTexture(const Bitmap& image) {
  if (image.Empty()) return;
  gl_->cloth_tex.Upload(image, true, true);
  ++looks_version_;
}
void Renderer::SetFrameTexture(const Bitmap& image) {
  if (image.Empty()) return;
  gl_->frame_tex.Upload(image, true, true);
  ++looks_version_;
}
void Renderer::SetCueTexture(const Bitmap& image) {
  if (image.Empty()) return;
  // Clamped, not repeated, so that filtering at one edge of the cue picture does not mix in the
  // opposite edge.
  gl_->cue_tex.Upload(image, false, true);
  ++looks_version_;
}

// Makes no GL calls: it drops leftover batches and sets the viewport, on which UiScale depends.
void Renderer::StartComposing(int w, int h) {
  DiscardUi();
  drawable_w_ = w;
  drawable_h_ = h;
  viewport_ = LayoutViewport(w, h);
  composing_ = true;
  compose_broken_ = false;
}

// Appends to `out` without clearing it, and on success keeps the batches for FlushUi. Two batches
// with 6 vertices add 4 + 1 + 2 * 8 + 6 * 8 = 69 floats.
bool Renderer::EndComposing(std::vector<float>& out) {
  composing_ = false;
  if (compose_broken_) {
    DiscardUi();
    return false;
  }
  // A float holds whole numbers exactly up to 2^24, so the version is split: 16777217 is written
  // as 1 and 1, where a single float would round it to 16777216.
  out.insert(out.end(), {static_cast<float>(drawable_w_), static_cast<float>(drawable_h_),
                         static_cast<float>(looks_version_ & 0xffffff), static_cast<float>(looks_version_ >> 24)});
  out.push_back(static_cast<float>(ui_batches_.size()));
  for (const UiBatch& b : ui_batches_)
    out.insert(out.end(), {static_cast<float>(b.texture), b.clipped ? 1.0f : 0.0f, b.clip.x, b.clip.y, b.clip.width,
                           b.clip.height, static_cast<float>(b.first), static_cast<float>(b.count)});
  // The vertices are copied as a plain run of floats, so padding or a ninth field must stop the
  // build.
  static_assert(sizeof(UiVertex) == 8 * sizeof(float));
  const float* v = reinterpret_cast<const float*>(ui_vertices_.data());
  out.insert(out.end(), v, v + ui_vertices_.size() * 8);
  return true;
}

void Renderer::DiscardUi() {
  ui_vertices_.clear();
  ui_batches_.clear();
  clips_.clear();
}

// Leaves the interface batches alone, so those composed beforehand can still be flushed into this
// frame.
void Renderer::BeginFrame(int w, int h) {
  drawable_w_ = w;
  drawable_h_ = h;
  viewport_ = LayoutViewport(w, h);
  triangles_ = 0;
  composing_ = false;
  // glClear obeys the scissor and the depth mask. A scissor left from the last frame would keep
  // the side bars from being cleared, and a mask left off would keep old depth.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  // Only the layout's rectangle is drawn; the bars beside it stay black.
  glEnable(GL_SCISSOR_TEST);
  // glClear ignores the viewport, so the scissor is what confines the second clear to the layout's
  // rectangle.
  glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glClearColor(0.06f, 0.07f, 0.08f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace pool
