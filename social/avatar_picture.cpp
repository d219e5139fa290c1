/*
 * Turns avatar image bytes into RGBA pixels and back, and does the cut-out and the resize in
 * between. In DecodePicture the bytes pass a chain of checks, from the byte count through the
 * stated sides to the pixel decode, and the first failure ends the chain with a reason. The
 * functions share no state: each returns a new value and leaves its source as it was.
 */
#include "social/avatar_picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/net/digest.h"

namespace pool {

std::optional<std::pair<int, int>> PngSize(std::string_view bytes) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // The signature fills bytes 0 to 7, the first chunk's length 8 to 11 and its type 12 to 15, so
  // the width starts at 16 and the height at 20. The size test comes first because both reads need
  // 24 bytes.
  if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  auto u32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
  };
  uint32_t w = u32(16), h = u32(20);
  // The upper bound keeps the casts to int below in range.
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
  return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

std::optional<Picture> DecodePicture(std::string_view bytes, std::string* why) {
  return DecodePicture(bytes, kMaxAvatarFileBytes, kMaxAvatarSide, why);
}

std::optional<Picture> DecodePicture(std::string_view bytes, size_t maxBytes, int maxSide, std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<Picture> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no bytes");
  if (bytes.size() > maxBytes) return fail("the picture is larger than the limit");
  int w = 0, h = 0, n = 0;
  // The stated size first, so a small file that claims a huge picture never
  // reaches the decoder's allocation.
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &n)) return fail("not a picture");
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return fail("the picture's sides are past the limit");
  if (auto png = PngSize(bytes); png && (png->first != w || png->second != h)) return fail("the header disagrees");
  // Asking for 4 channels gives RGBA whatever the file holds, and the copy of w * h * 4 bytes
  // below relies on that. The file's own channel count lands in n and is not used.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (pixels == nullptr) return fail("the pixels do not decode");
  Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return p;
}

std::string EncodePng(const Picture& picture) {
  if (picture.Empty()) return {};
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
      },
      &out, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
  return out;
}

Picture CropUnderMask(const Picture& source, const Picture& mask, float anchoredX, float anchoredY, int width,
                      int height) {
  // The result starts as all zeros, so a pixel the loop skips stays transparent black. A negative
  // width or height becomes 0 and gives an empty picture.
  Picture result(std::max(width, 0), std::max(height, 0));
  const int ox = static_cast<int>(std::trunc(anchoredX));
  const int oy = static_cast<int>(std::trunc(anchoredY));
  for (int j = 0; j < result.height; ++j)
    for (int i = 0; i < result.width; ++i) {
      // Alpha below 0.2 of 255: the window of the frame.
      const bool inMask = i < mask.width && j < mask.height && mask.At(i, j)[3] / 255.0f < 0.2f;
      const int sx = ox + i, sy = oy + j;
      if (inMask && sx >= 0 && sx < source.width && sy >= 0 && sy < source.height)
        std::copy_n(source.At(sx, sy), 4, result.At(i, j));
    }
  return result;
}

Picture Rescaled(const Picture& picture, int width, int height) {
  Picture out(width, height);
  if (picture.Empty() || width <= 0 || height <= 0) return out;
  for (int y = 0; y < height; ++y) {
    // Sample at the centre of each new pixel, clamped to the old picture.
    float sy = std::clamp((y + 0.5f) * picture.height / height - 0.5f, 0.0f, picture.height - 1.0f);
    int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, picture.height - 1);
    float fy = sy - y0;
    for (int x = 0; x < width; ++x) {
      float sx = std::clamp((x + 0.5f) * picture.width / width - 0.5f, 0.0f, picture.width - 1.0f);
      // For column 64 of 128 from a picture 64 wide, sx is 64.5 * 64 / 128 - 0.5 = 31.75, which
      // blends a quarter of column 31 with three quarters of column 32. At the last column x1
      // stays on x0, so no read passes the edge.
      int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, picture.width - 1);
      float fx = sx - x0;
      for (int c = 0; c < 4; ++c) {
        float top = picture.At(x0, y0)[c] * (1 - fx) + picture.At(x1, y0)[c] * fx;
        float bottom = picture.At(x0, y1)[c] * (1 - fx) + picture.At(x1, y1)[c] * fx;
        out.At(x, y)[c] = static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
      }
    }
  }
  return out;
}

std::string AvatarChecksum(std::string_view png) { return net::Base64Encode(net::Sha1(png)); }

// A bare "+" in a form-encoded query reads as a space, which would change the checksum.
std::string ChecksumParameter(std::string_view checksum) {
  std::string out;
  for (char c : checksum) {
    if (c == '+') out += "%2B";
    else out += c;
  }
  return out;
}

}  // namespace pool
