// The scene's solid pass: the table, the balls and the cue, lit and
// depth-tested, drawn before the blended lines and particles.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/renderer_gl.h"

namespace pool {

using gfx::Color;
using gfx::Mat4;

// BeginScenePass has to run first, because DrawBalls and DrawCue rely on the program and camera
// uniforms it sets. Solids write depth before DrawBlended runs.
void Renderer::DrawScene(const Camera& camera, const SceneView& scene) {
  Vec2 screen = ScreenSize();
  Mat4 vp = camera.ViewProjection(screen);
  BeginScenePass(camera, vp);
  if (scene.show_table && gl_->has_table) DrawTable(vp);
  DrawBalls(scene.balls);
  if (scene.cue.visible) DrawCue(scene.cue);
  DrawBlended(camera, vp, scene);
  EndScenePass();
}

void Renderer::BeginScenePass(const Camera& camera, const Mat4& vp) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Depth writes are turned on explicitly: with the mask left off, solids would not hide one
  // another.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors z (a left-handed world), which turns windings around.
  glFrontFace(GL_CW);

  glUseProgram(gl_->lit);
  glUniformMatrix4fv(gl_->lit_viewproj, 1, GL_FALSE, vp.m);
  glUniform3f(gl_->lit_light, kLightDir.x, kLightDir.y, kLightDir.z);
  Vec3 eye = camera.Position(), fwd = camera.Forward();
  glUniform3f(gl_->lit_eye, eye.x, eye.y, eye.z);
  glUniform3f(gl_->lit_view_dir, fwd.x, fwd.y, fwd.z);
  glUniform1i(gl_->lit_ortho, camera.kind == Camera::Kind::Orthographic ? 1 : 0);
  glUniform1i(gl_->lit_tex, 0);
  glActiveTexture(GL_TEXTURE0);
}

// Sets only what differs per object. The lit program must be in use with its camera uniforms set,
// and count is a number of indices, three to a triangle.
void Renderer::DrawLit(const GpuMesh& m, unsigned tex, const Mat4& model, Color tint, float ambient, float spec,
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
}

// The table counterpart of DrawLit, for the table program. It sets no model matrix.
void Renderer::DrawTableMesh(const GpuMesh& m, unsigned tex, Color tint, float ambient) {
  if (!m.count) return;
  glBindTexture(GL_TEXTURE_2D, tex);
  glUniform4f(gl_->table_tint, tint.r, tint.g, tint.b, tint.a);
  glUniform1f(gl_->table_ambient, ambient);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  triangles_ += m.count / 3;
}

void Renderer::DrawTable(const Mat4& vp) {
  glUseProgram(gl_->table);
  glUniformMatrix4fv(gl_->table_viewproj, 1, GL_FALSE, vp.m);
  glUniform3f(gl_->table_light, kLightDir.x, kLightDir.y, kLightDir.z);
  glUniform1i(gl_->table_tex, 0);
  DrawTableMesh(gl_->cloth, gl_->cloth_tex.id, {1, 1, 1, 1}, 0.5f);
  DrawTableMesh(gl_->cushions, gl_->cloth_tex.id, {0.8f, 0.8f, 0.8f, 1}, 0.5f);
  DrawTableMesh(gl_->rims, gl_->cloth_tex.id, {0.8f, 0.8f, 0.8f, 1}, 0.5f);
  glDisable(GL_CULL_FACE);  // pocket walls are seen from inside
  DrawTableMesh(gl_->holes, gl_->dark_tex.id, {0.5f, 0.5f, 0.5f, 1}, 1.0f);
  glEnable(GL_CULL_FACE);
  DrawTableMesh(gl_->frame, gl_->frame_tex.id, {1, 1, 1, 1}, 0.45f);
  // DrawTable switched programs, and DrawLit sets its uniforms on whichever one is in use, so the
  // lit one has to come back before the balls.
  glUseProgram(gl_->lit);
}

void Renderer::DrawBalls(const std::vector<BallView>& balls) {
  for (const BallView& b : balls) {
    if (!b.visible) continue;
    // Keeps the texture index within the 16 balls: a number of 20 is drawn as 15.
    int n = std::clamp(b.number, 0, 15);
    // Applies from right to left: scale to the radius, turn, then move. Another order would swing
    // the ball around the origin or scale its position.
    Mat4 model = Mat4::Translate(b.position) * Mat4::Euler(b.rotation_deg) * Mat4::Scale({b.radius, b.radius, b.radius});
    DrawLit(gl_->sphere, gl_->balls[n].id, model, {1, 1, 1, 1}, 0.5f, 0.55f, 80);
  }
}

void Renderer::DrawCue(const CueView& c) {
  Vec3 z = gfx::Normalize(c.direction);
  if (!(Length(z) > 0)) return;  // also a direction that is not a number
  // The cross product below shrinks to nothing when both vectors are parallel, so a cue within
  // about 18 degrees of vertical takes the x axis as its helper.
  Vec3 up = std::fabs(z.y) > 0.95f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  Vec3 x = gfx::Normalize(Cross(up, z));
  // z and x are perpendicular unit vectors, so their product already has length 1.
  Vec3 y = Cross(z, x);
  // The rod is rebuilt only when the cue's shape changes (a shop cue).
  if (c.length != gl_->cue_shape[0] || c.tip_radius != gl_->cue_shape[1] || c.butt_radius != gl_->cue_shape[2]) {
    gl_->cue.Upload(MakeRod(c.length, c.tip_radius, c.butt_radius));
    // Remembering the uploaded shape is what makes the comparison skip the upload for the next cue
    // of the same shape.
    gl_->cue_shape[0] = c.length;
    gl_->cue_shape[1] = c.tip_radius;
    gl_->cue_shape[2] = c.butt_radius;
  }
  // The rod's own z axis turns onto the cue direction, and its origin lands on the tip.
  Mat4 model = Mat4::FromAxes(x, y, z, c.tip);
  DrawLit(gl_->cue, gl_->cue_tex.id, model, {1, 1, 1, 1}, 0.5f, 0.35f, 40);
}

// Puts culling, depth test and winding back, so later passes do not inherit the mirrored front
// face.
void Renderer::EndScenePass() {
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

}  // namespace pool
