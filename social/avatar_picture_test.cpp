// The avatar crop, the rescale, the PNG round trip with its limits, and the
// checksum the server keeps, on fixture pictures made here.

#include <gtest/gtest.h>

#include "engine/net/digest.h"
#include "social/avatar_picture.h"

namespace pool {
namespace {

// A source picture whose pixel (x, y) is (x, y, x + y, 255).
Picture Gradient(int w, int h) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(x);
      px[1] = static_cast<uint8_t>(y);
      px[2] = static_cast<uint8_t>(x + y);
      px[3] = 255;
    }
  return p;
}

// A mask whose window (alpha 0) is everywhere but the given column.
Picture Mask(int w, int h, uint8_t alpha = 0) {
  Picture m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.At(x, y)[3] = alpha;
  return m;
}

bool Transparent(const uint8_t* px) { return px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0; }

TEST(AvatarCrop, TakesTheSourceUnderTheFramesWindow) {
  const Picture source = Gradient(40, 30);
  const Picture cut = CropUnderMask(source, Mask(16, 16), 10, 5, 16, 16);
  ASSERT_EQ(cut.width, 16);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(cut.At(i, j)[0], 10 + i);
      ASSERT_EQ(cut.At(i, j)[1], 5 + j);
      ASSERT_EQ(cut.At(i, j)[3], 255);
    }
}

TEST(AvatarCrop, OffsetsTruncateTowardZeroAndOutsideIsTransparent) {
  const Picture source = Gradient(40, 30);
  // (-3.7, 10.2) gives (-3, 10): columns 0 to 2 lie left of the picture.
  const Picture cut = CropUnderMask(source, Mask(8, 8), -3.7f, 10.2f, 8, 8);
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Transparent(cut.At(i, j))) << i << "," << j;
    EXPECT_EQ(cut.At(3, j)[0], 0);
    EXPECT_EQ(cut.At(3, j)[1], 10 + j);
  }
  // Past the right and bottom edges too.
  const Picture corner = CropUnderMask(source, Mask(8, 8), 36, 26, 8, 8);
  EXPECT_FALSE(Transparent(corner.At(3, 3)));
  EXPECT_TRUE(Transparent(corner.At(4, 3)));
  EXPECT_TRUE(Transparent(corner.At(3, 4)));
}

TEST(AvatarCrop, TheMasksAlphaDecidesAndIsNeverReadPastItsSize) {
  const Picture source = Gradient(40, 30);
  // Alpha exactly 0.2 (51 of 255) is outside the window; just below is inside.
  EXPECT_TRUE(Transparent(CropUnderMask(source, Mask(4, 4, 51), 0, 0, 4, 4).At(1, 1)));
  EXPECT_FALSE(Transparent(CropUnderMask(source, Mask(4, 4, 50), 0, 0, 4, 4).At(1, 1)));
  // A result larger than its mask: the part beyond the mask is transparent.
  const Picture wide = CropUnderMask(source, Mask(4, 4), 0, 0, 10, 6);
  EXPECT_FALSE(Transparent(wide.At(3, 3)));
  EXPECT_TRUE(Transparent(wide.At(4, 0)));
  EXPECT_TRUE(Transparent(wide.At(0, 4)));
}

TEST(AvatarRescale, MakesANewPictureAndLeavesTheOriginal) {
  const Picture source = Gradient(64, 32);
  const Picture copy = source;
  const Picture big = Rescaled(source, kAvatarSide, kAvatarSide);
  EXPECT_EQ(source, copy) << "the rescale works on a copy";
  ASSERT_EQ(big.width, 128);
  ASSERT_EQ(big.height, 128);
  // Bilinear: the corners keep the corner colours, the middle lies between.
  EXPECT_EQ(big.At(0, 0)[0], 0);
  EXPECT_EQ(big.At(127, 127)[0], 63);
  EXPECT_EQ(big.At(127, 127)[1], 31);
  EXPECT_NEAR(big.At(64, 64)[0], 32, 1);
  // A flat picture stays flat.
  Picture flat(3, 3);
  for (auto& b : flat.rgba) b = 200;
  for (uint8_t b : Rescaled(flat, 128, 128).rgba) ASSERT_EQ(b, 200);
}

TEST(AvatarPng, RoundTripsAndRefusesWhatIsPastTheLimits) {
  const Picture p = Gradient(128, 128);
  const std::string png = EncodePng(p);
  EXPECT_EQ(png, EncodePng(p)) << "the same pixels give the same bytes";
  auto size = PngSize(png);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, std::make_pair(128, 128));
  auto back = DecodePicture(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p);

  std::string claimsHuge = png;
  // The header's width field (bytes 16..19) says 100000: refused before decoding.
  claimsHuge[16] = 0;
  claimsHuge[17] = 1;
  claimsHuge[18] = static_cast<char>(0x86);
  claimsHuge[19] = static_cast<char>(0xA0);
  std::string why;
  EXPECT_FALSE(DecodePicture(claimsHuge, &why));
  EXPECT_NE(why.find("limit"), std::string::npos) << why;
  EXPECT_FALSE(DecodePicture(std::string(kMaxAvatarFileBytes + 1, 'x'), &why));
  EXPECT_NE(why.find("larger"), std::string::npos) << why;
  EXPECT_FALSE(DecodePicture("<html>not a picture</html>"));
  EXPECT_FALSE(DecodePicture(png.substr(0, png.size() / 2)));
  EXPECT_FALSE(DecodePicture(""));
}

TEST(AvatarChecksum, IsBase64OfTheSha1OfThePngBytes) {
  EXPECT_EQ(AvatarChecksum("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  const std::string png = EncodePng(Gradient(128, 128));
  const std::string sum = AvatarChecksum(png);
  EXPECT_EQ(sum.size(), 28u);
  EXPECT_EQ(sum, net::Base64Encode(net::Sha1(png)));
  EXPECT_EQ(ChecksumParameter("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="), "qZk%2BNkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(ChecksumParameter("a+b+/c="), "a%2Bb%2B/c=") << "'/' and '=' stay";
}

}  // namespace
}  // namespace pool
