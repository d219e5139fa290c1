/*
 * Samples the generated pictures at chosen points and compares colours, not whole images. Ball
 * tests go through AtAngles, which addresses a picture by latitude and longitude, so they hold for
 * different texture widths. The cloth is judged by its average colour and by whether patterns
 * differ.
 */
#include "engine/sdl/textures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool {
namespace {

// The texel at a latitude and longitude (degrees) of the ball picture.
Rgba AtAngles(const Bitmap& img, float lat, float lon) {
  // The remainder wraps longitudes past 360 degrees, but a negative one would give a negative
  // column.
  int x = static_cast<int>(lon / 360.0f * img.width) % img.width;
  // Latitude -90 computes to one row past the end, so it is held to the last row.
  int y = std::min(img.height - 1, static_cast<int>((90.0f - lat) / 180.0f * img.height));
  return img.At(x, y);
}

TEST(BallTexture, ColoursFollowTheSetOfBalls) {
  auto font = Font::Load(Font::DefaultPath(true));
  const Rgba white = BallColor(0);
  // Halfway between the discs at 15 and 195 degrees: 90 from either centre, far beyond their 27
  // degree radius.
  const float band_lon = 105;  // away from both number discs
  for (int n = 0; n < 16; ++n) {
    Bitmap img = MakeBallTexture(n, font.get(), 128);
    ASSERT_EQ(img.width, 128);
    ASSERT_EQ(img.height, 64);
    // Latitude 80 lies well outside the stripe's band of 34 degrees either side of the equator, so
    // a striped ball shows white there.
    Rgba equator = AtAngles(img, 0, band_lon), pole = AtAngles(img, 80, band_lon);
    if (n == 0) {
      EXPECT_EQ(equator, white);
      EXPECT_EQ(pole, white);
    } else if (IsStripeBall(n)) {
      EXPECT_EQ(equator, BallColor(n)) << n;
      EXPECT_EQ(pole, white) << n;
    } else {
      EXPECT_EQ(equator, BallColor(n)) << n;
      EXPECT_EQ(pole, BallColor(n)) << n;
    }
  }
  // Stripes share the solids' colours.
  for (int n = 9; n <= 15; ++n) EXPECT_EQ(BallColor(n), BallColor(n - 8));
  EXPECT_NE(BallColor(8), BallColor(0));
}

TEST(BallTexture, NumberDiscsAreWhiteWithDarkNumbers) {
  auto font = Font::Load(Font::DefaultPath(true));
  ASSERT_NE(font, nullptr);
  for (int n : {1, 8, 9, 15}) {
    Bitmap img = MakeBallTexture(n, font.get(), 256);
    int white = 0, ink = 0;
    for (float lat = -20; lat <= 20; lat += 1)
      for (float dl = -20; dl <= 20; dl += 1) {
        // The lowest longitude would be 15 - 20 = -5; adding 360 keeps it positive for AtAngles.
        Rgba c = AtAngles(img, lat, kBallNumberLongitudes[0] + dl + 360);
        if (c == BallColor(0)) ++white;
        if (c.r < 90 && c.g < 90 && c.b < 90) ++ink;
      }
    // The grid takes 41 by 41 samples, 1681 in all, so both thresholds leave wide room for the
    // shape of the font's digits.
    EXPECT_GT(white, 400) << n;
    EXPECT_GT(ink, 40) << n;
  }
  // Without a font the discs stay plain.
  Bitmap plain = MakeBallTexture(3, nullptr, 128);
  EXPECT_EQ(AtAngles(plain, 0, kBallNumberLongitudes[1]), BallColor(0));
}

TEST(TableLook, ClothKeepsItsColourAndPatternsDiffer) {
  Bitmap plain = MakeClothTexture(kDefaultCloth, 0, 64);
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgba c = plain.At(x, y);
      r += c.r;
      g += c.g;
      b += c.b;
    }
  // Light and dark threads average out to 1 over the 64 by 64 texels; the tolerance covers the
  // noise and the rounding down to bytes.
  EXPECT_NEAR(r / 4096, kDefaultCloth.r, 3);
  EXPECT_NEAR(g / 4096, kDefaultCloth.g, 3);
  EXPECT_NEAR(b / 4096, kDefaultCloth.b, 3);
  EXPECT_NE(MakeClothTexture(kDefaultCloth, 1, 64).pixels, plain.pixels);
  EXPECT_NE(MakeClothTexture(kDefaultCloth, 1, 64).pixels, MakeClothTexture(kDefaultCloth, 2, 64).pixels);
  Bitmap cue = MakeCueTexture();
  EXPECT_NE(cue.At(2, 0), cue.At(cue.width - 2, 0));  // tip and butt differ
}

}  // namespace
}  // namespace pool
