/*
 * Builds the 4x4 matrices behind the camera and inverts them. They act on column vectors, with
 * at(row, column) and the translation in column 3, so in a product the right-hand factor applies
 * first. The builders start from a default Mat4 and write only the entries that differ from the
 * identity, so they depend on that default. Both projections expect an eye space that looks down
 * -z and map near to -1 and far to 1.
 */
#include "engine/view/math3d.h"

namespace pool::gfx {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

// A positive angle turns y towards z; at 90 degrees +z lands on -y, which is how a pitch of 90
// looks down.
Mat4 Mat4::RotateX(float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  Mat4 r;
  r.at(1, 1) = c;
  r.at(1, 2) = -s;
  r.at(2, 1) = s;
  r.at(2, 2) = c;
  return r;
}

Mat4 Mat4::RotateY(float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  Mat4 r;
  r.at(0, 0) = c;
  // The minus sign sits below the diagonal here, unlike in the X and Z turns, so that a positive
  // angle takes z towards x.
  r.at(0, 2) = s;
  r.at(2, 0) = -s;
  r.at(2, 2) = c;
  return r;
}

Mat4 Mat4::RotateZ(float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  Mat4 r;
  r.at(0, 0) = c;
  r.at(0, 1) = -s;
  r.at(1, 0) = s;
  r.at(1, 1) = c;
  return r;
}

// Each vector becomes a column, so the matrix takes local x, y and z to these directions and the
// local zero point to origin. The axes are used as given, without normalizing.
Mat4 Mat4::FromAxes(Vec3 x, Vec3 y, Vec3 z, Vec3 origin) {
  Mat4 r;
  Vec3 cols[4] = {x, y, z, origin};
  for (int c = 0; c < 4; ++c) {
    r.at(0, c) = cols[c].x;
    r.at(1, c) = cols[c].y;
    r.at(2, c) = cols[c].z;
  }
  return r;
}

Mat4 Mat4::Perspective(float fov_y_deg, float aspect, float near, float far) {
  float f = 1.0f / std::tan(fov_y_deg * kDegToRad * 0.5f);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (far + near) / (near - far);
  r.at(2, 3) = 2 * far * near / (near - far);
  // Copies -z, the distance ahead of the eye, into w, so the later division by w shrinks far
  // things. The default 1 in the corner must go, or w would be off by one. With near 0.5 and far
  // 400, a point at z = -0.5 gets clip z -0.5 and w 0.5, hence depth -1.
  r.at(3, 2) = -1;
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float near, float far) {
  Mat4 r;
  r.at(0, 0) = 2 / (right - left);
  r.at(1, 1) = 2 / (top - bottom);
  r.at(2, 2) = -2 / (far - near);
  // The last column moves the middle of each range to 0; for bounds symmetric about zero, as the
  // camera passes, the x and y shifts vanish.
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(far + near) / (far - near);
  return r;
}

Mat4 Mat4::Inverse() const {
  // Cofactor expansion; fine for the few matrices a frame inverts.
  const float* a = m;
  // Holds the cofactors already transposed, not yet divided by the determinant. The signs
  // alternate like a chessboard, so a changed term must keep its place in that pattern.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses four finished cofactors: for a uniform scale by 2, inv[0] is 4 and det 8, giving 0.5 on
  // the diagonal.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact zero is caught, and the caller gets a default Mat4 with no sign of failure; a
  // nearly singular matrix is still divided and gives very large entries.
  if (det == 0) return {};
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace pool::gfx
