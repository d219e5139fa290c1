// The scene's blended pass: world-space lines, the balls' soft shadows and
// the particles, all flat-coloured quads in one streamed buffer, drawn over
// the solid pass without writing depth.
#include <epoxy/gl.h>

#include <vector>

#include "engine/sdl/renderer_gl.h"

namespace pool {

using gfx::Color;
using gfx::Mat4;

namespace {

// Vertices of flat-coloured triangles: position, uv (for the round particle
// shape), colour; two triangles a quad.
struct FlatQuads {
  std::vector<float> verts;
  void Push(Vec3 p, float u, float v, Color c) { verts.insert(verts.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a}); }
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col) {
    Push(a, 0, 0, col);
    Push(b, 1, 0, col);
    Push(c, 1, 1, col);
    Push(a, 0, 0, col);
    Push(c, 1, 1, col);
    Push(d, 0, 1, col);
  }
  size_t VertexCount() const { return verts.size() / 9; }
};

// Each segment is a band of the line's width, turned to face the camera.
void AddLines(FlatQuads& out, const Camera& camera, const DrawList<LineRenderer>& lines) {
  Vec3 cam_pos = camera.Position(), cam_fwd = camera.Forward();
  for (const LineRenderer* line : lines) {
    if (!line || !line->enabled || line->PositionCount() < 2) continue;
    const auto& pts = line->Points();
    size_t segs = line->loop ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
      Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
      Vec3 dir = b - a;
      if (Length(dir) < 1e-6f) continue;
      Vec3 to_cam = camera.kind == Camera::Kind::Orthographic ? -cam_fwd : cam_pos - (a + b) * 0.5f;
      Vec3 side = gfx::Normalize(Cross(dir, to_cam)) * (line->width * 0.5f);
      out.Quad(a - side, b - side, b + side, a + side, line->color);
    }
  }
}

// Soft shadows under the balls, cast away from the light onto the cloth.
void AddBallShadows(FlatQuads& out, const std::vector<BallView>& balls) {
  for (const BallView& b : balls) {
    if (!b.visible) continue;
    float h = b.position.y + b.radius;  // height of the centre above the cloth
    if (h < -0.01f || h > 3) continue;
    Vec3 c{b.position.x - kLightDir.x / kLightDir.y * h, -b.radius + 0.004f,
           b.position.z - kLightDir.z / kLightDir.y * h};
    float s = b.radius * 1.25f;
    Color col{0, 0, 0, 0.45f};
    out.Quad({c.x - s, c.y, c.z - s}, {c.x + s, c.y, c.z - s}, {c.x + s, c.y, c.z + s}, {c.x - s, c.y, c.z + s}, col);
  }
}

// Particles face the camera.
void AddParticles(FlatQuads& out, const Camera& camera, const DrawList<ParticleSystem>& systems) {
  Vec3 right{camera.View().at(0, 0), camera.View().at(0, 1), camera.View().at(0, 2)};
  Vec3 upv{camera.View().at(1, 0), camera.View().at(1, 1), camera.View().at(1, 2)};
  for (const ParticleSystem* ps : systems) {
    if (!ps) continue;
    for (const Particle& p : ps->Particles()) {
      Vec3 r = right * p.size, u = upv * p.size;
      out.Quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, p.color);
    }
  }
}

}  // namespace

void Renderer::DrawBlended(const Camera& camera, const Mat4& vp, const SceneView& scene) {
  FlatQuads quads;
  AddLines(quads, camera, scene.lines);
  // Lines are drawn as bands; what follows is drawn round (shadows and particles).
  size_t line_vertex_count = quads.VertexCount();
  if (scene.show_table) AddBallShadows(quads, scene.balls);
  AddParticles(quads, camera, scene.particles);
  if (quads.verts.empty()) return;

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUseProgram(gl_->flat);
  glUniformMatrix4fv(gl_->flat_viewproj, 1, GL_FALSE, vp.m);
  glBindVertexArray(gl_->dyn_vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->dyn_vbo);
  glBufferData(GL_ARRAY_BUFFER, quads.verts.size() * sizeof(float), quads.verts.data(), GL_STREAM_DRAW);
  if (line_vertex_count) {
    glUniform1i(gl_->flat_round, 0);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(line_vertex_count));
  }
  size_t total = quads.VertexCount();
  if (total > line_vertex_count) {
    glUniform1i(gl_->flat_round, 1);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(line_vertex_count), static_cast<GLsizei>(total - line_vertex_count));
  }
  triangles_ += total / 3;
  glDepthMask(GL_TRUE);
}

}  // namespace pool
