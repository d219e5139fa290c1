#pragma once
// The OpenGL objects the renderer's passes share: meshes and textures on the
// GPU, the shader programs with their uniform locations, and the streaming
// buffers. Internal to engine/sdl/renderer_*.cpp; nothing else includes it.

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/sdl/renderer.h"

namespace pool {

/// Side of the sprite and glyph atlases, in pixels.
inline constexpr int kAtlasSize = 1024;
/// Light from above, tilted so that a highlight never sits on a ball's top.
inline const Vec3 kLightDir = gfx::Normalize(Vec3{-0.5f, 1.0f, 0.6f});

struct Renderer::GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  void Upload(const Mesh& m) {
    if (!vao) {
      glGenVertexArrays(1, &vao);
      glGenBuffers(1, &vbo);
      glGenBuffers(1, &ibo);
    }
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

struct Renderer::Texture {
  GLuint id = 0;
  void Upload(const Bitmap& img, bool repeat, bool mipmaps) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
  }
  void Release() {
    if (id) glDeleteTextures(1, &id);
    id = 0;
  }
};

struct Renderer::Gl {
  GLuint lit = 0, flat = 0, ui = 0, table = 0;
  GLint table_viewproj = -1, table_light = -1, table_ambient = -1, table_tex = -1, table_tint = -1;
  GLint lit_model = -1, lit_viewproj = -1, lit_tex = -1, lit_tint = -1, lit_light = -1, lit_eye = -1,
        lit_view_dir = -1, lit_ortho = -1, lit_ambient = -1, lit_spec = -1, lit_shine = -1;
  GLint flat_viewproj = -1, flat_round = -1;
  GLint ui_proj = -1, ui_tex = -1, ui_alpha = -1;

  GpuMesh sphere, cue;
  float cue_shape[3] = {0, 0, 0};
  GpuMesh cloth, cushions, rims, holes, frame;
  bool has_table = false;
  Texture balls[16];
  Texture cloth_tex, frame_tex, cue_tex, white_tex, dark_tex;
  Texture sprite_tex;
  GLuint glyph_tex = 0;

  GLuint dyn_vao = 0, dyn_vbo = 0;  // world-space lines and particles: pos3 uv2 color4
  GLuint ui_vao = 0, ui_vbo = 0;    // interface: pos2 uv2 color4
};

}  // namespace pool
