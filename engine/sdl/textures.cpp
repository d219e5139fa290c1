/*
 * Paints the table's pictures texel by texel, using only the arguments and fixed constants, so the
 * same input gives the same bitmap. For a ball, the number is first printed flat; each texel is
 * then turned into a direction on the sphere, coloured as solid or stripe, and looked up in the
 * flat print if it falls inside a number disc. Cloth and wood instead multiply one base colour by
 * a brightness built from sines and hash noise.
 */
#include "engine/sdl/textures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/view/math3d.h"

namespace pool {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDiscRadiusDeg = 27.0f;

Rgba Scale(Rgba c, float s) {
  // The clamp is needed because casting a float beyond 255 to a byte is undefined: 250 at 1.04
  // would be 260 and becomes 255. Alpha is left as it was.
  auto f = [s](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * s, 0.0f, 255.0f)); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

// Small deterministic hash noise in 0..1.
float Noise(int x, int y, int seed) {
  // Unsigned arithmetic lets the products wrap in a defined way, also for negative coordinates.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFF) / 65535.0f;
}

// The number printed flat, read back through a gnomonic projection so that it
// sits undistorted in its disc.
Bitmap NumberPicture(int number, Font* font, int size) {
  Bitmap img(size, size, {0, 0, 0, 0});
  // The blank result is fully transparent, so the caller's discs stay white.
  if (!font || number <= 0) return img;
  std::string text = std::to_string(number);
  // Two digits get a smaller size to fit the disc: about 59.5 px against 72 px in a 96 px picture.
  float px = size * (number >= 10 ? 0.62f : 0.75f);
  float w = font->PreferredWidth(text, px);
  float lh = font->Ascent(px);
  font->Draw(img, text, (size - w) * 0.5f, (size - lh) * 0.5f - px * 0.04f, px, {20, 20, 20, 255});
  return img;
}

}  // namespace

Rgba BallColor(int number) {
  static constexpr Rgba kColors[8] = {
      {245, 243, 232, 255},  // cue ball
      {250, 200, 25, 255},   // 1 yellow
      {25, 70, 205, 255},    // 2 blue
      {220, 30, 30, 255},    // 3 red
      {115, 45, 160, 255},   // 4 purple
      {250, 120, 25, 255},   // 5 orange
      {30, 150, 50, 255},    // 6 green
      {125, 25, 45, 255},    // 7 maroon
  };
  if (number == 8) return {20, 20, 22, 255};
  // Stripes reuse the solids' entries, 9 taking 1 and 15 taking 7. The black 8 has no entry and is
  // handled before this.
  if (number >= 9 && number <= 15) return kColors[number - 8];
  if (number >= 0 && number <= 7) return kColors[number];
  return kColors[0];
}

bool IsStripeBall(int number) { return number >= 9 && number <= 15; }

Bitmap MakeBallTexture(int number, Font* font, int width) {
  int height = width / 2;
  Bitmap img(width, height);
  const Rgba white = BallColor(0);
  const Rgba base = BallColor(number);
  const bool stripe = IsStripeBall(number);
  const int num_size = 96;
  Bitmap digits = NumberPicture(number, font, num_size);
  const float disc = kDiscRadiusDeg * kPi / 180;
  const float disc_tan = std::tan(disc);
  for (int j = 0; j < height; ++j) {
    // Sampling at texel centres keeps rows off the exact poles: with 128 rows, row 0 lies at 89.3
    // degrees.
    float lat = 90.0f - (j + 0.5f) * 180.0f / height;
    float th = lat * kPi / 180;
    for (int i = 0; i < width; ++i) {
      float lon = (i + 0.5f) * 360.0f / width;
      float ph = lon * kPi / 180;
      Vec3 p{std::cos(th) * std::cos(ph), std::sin(th), std::cos(th) * std::sin(ph)};
      Rgba c;
      if (number == 0) {
        c = white;
      } else if (stripe) {
        c = std::fabs(lat) <= kStripeHalfWidthDeg ? base : white;
      } else {
        c = base;
      }
      if (number != 0) {
        // The discs are 180 degrees apart with a radius of 27, so a texel can lie in one at most.
        for (float dl : kBallNumberLongitudes) {
          float dp = dl * kPi / 180;
          Vec3 d{std::cos(dp), 0, std::sin(dp)};
          float cosang = Dot(p, d);
          // Comparing cosines avoids an arccosine per texel. It also drops the far side of the
          // ball, so the divisions by cosang below stay well away from zero.
          if (cosang <= std::cos(disc)) continue;
          c = white;
          Vec3 east{-std::sin(dp), 0, std::cos(dp)};
          // Dividing by cosang projects the point onto the plane touching the ball at the disc's
          // centre, and disc_tan scales the rim to 1. On the equator 10 degrees east of the
          // centre, a is 0.346 and sx is 64.
          float a = Dot(p, east) / cosang / disc_tan;    // -1..1 across the disc
          float b = p.y / cosang / disc_tan;
          int sx = static_cast<int>((a * 0.5f + 0.5f) * num_size);
          // Flipped, because bitmap rows run downward while y points up.
          int sy = static_cast<int>((0.5f - b * 0.5f) * num_size);
          Rgba ink = digits.At(sx, sy);
          if (ink.a > 0) {
            // Blending by the ink's alpha keeps the soft edges of the digits.
            float t = ink.a / 255.0f;
            c = {static_cast<uint8_t>(c.r + (ink.r - c.r) * t), static_cast<uint8_t>(c.g + (ink.g - c.g) * t),
                 static_cast<uint8_t>(c.b + (ink.b - c.b) * t), 255};
          }
        }
      }
      img.Set(i, j, c);
    }
  }
  return img;
}

Bitmap MakeClothTexture(Rgba color, int pattern, int size) {
  Bitmap img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // A fine weave: alternating threads plus a little noise.
      float weave = ((x + y) % 2 == 0 ? 1.015f : 0.985f) + (Noise(x, y, 7) - 0.5f) * 0.05f;
      float motif = 1.0f;
      if (pattern > 0) {
        float fx = static_cast<float>(x) / size, fy = static_cast<float>(y) / size;
        // k is a whole number, so the motif completes full waves and meets itself at the picture's
        // edges. Pattern 1 gives k = 3 and lightens its spots by 6%; pattern 2 gives k = 4 and
        // darkens them.
        float k = 2.0f + (pattern % 5);
        float v = std::sin(fx * kPi * 2 * k + pattern) * std::sin(fy * kPi * 2 * k);
        motif = 1.0f + (pattern % 2 ? 0.06f : -0.06f) * (v > 0.6f ? 1.0f : 0.0f);
      }
      img.Set(x, y, Scale(color, weave * motif));
    }
  return img;
}

Bitmap MakeWoodTexture(Rgba color, int size) {
  Bitmap img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float fy = static_cast<float>(y) / size;
      // This makes 20 light and dark bands over the height, bent gently along x. The noise changes
      // only every 16 columns, which draws it out into streaks.
      float grain = std::sin((fy * 40 + std::sin(x * 0.05f) * 1.5f + Noise(x / 16, y, 3) * 0.6f) * kPi);
      // The factor stays between about 0.73 and 0.99, so the wood is never brighter than its base
      // colour.
      float s = 0.86f + 0.1f * grain + (Noise(x, y, 11) - 0.5f) * 0.06f;
      img.Set(x, y, Scale(color, s));
    }
  return img;
}

Bitmap MakeCueTexture(Rgba shaft, Rgba butt, int width) {
  int height = 8;
  Bitmap img(width, height);
  for (int x = 0; x < width; ++x) {
    float u = (x + 0.5f) / width;
    Rgba c;
    // The limits are fractions of the length. At width 256 the tip and the ferrule take 4 columns
    // each and the joint ring 5.
    if (u < 0.015f) c = {60, 110, 200, 255};          // chalked tip
    else if (u < 0.03f) c = {240, 240, 235, 255};     // ferrule
    else if (u < 0.62f) c = shaft;
    else if (u < 0.64f) c = {200, 170, 60, 255};      // joint ring
    else c = butt;
    for (int y = 0; y < height; ++y) img.Set(x, y, c);
  }
  return img;
}

}  // namespace pool
