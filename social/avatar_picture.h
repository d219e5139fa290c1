#pragma once
// Avatar pictures as plain pixels: decoding within limits, the PNG encoding
// the cache and the upload carry, the crop under a mask frame, the bilinear
// rescale to 128 x 128, and the checksum the server keeps of an uploaded
// picture.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

/// An RGBA picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  bool Empty() const { return width <= 0 || height <= 0; }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  bool operator==(const Picture&) const = default;
};

/// Limits on a picture that arrives from outside (a download, a cache file).
inline constexpr size_t kMaxAvatarFileBytes = 512 * 1024;
inline constexpr int kMaxAvatarSide = 1024;
/// The side of a cut-out after "Use".
inline constexpr int kAvatarSide = 128;

/// The width and height a PNG's header states, read without decoding.
std::optional<std::pair<int, int>> PngSize(std::string_view bytes);

/// Decodes a PNG or JPEG; nothing when the bytes are past kMaxAvatarFileBytes,
/// a PNG's header states a side past kMaxAvatarSide (checked before any pixel
/// is decoded), or the pixels do not decode.
std::optional<Picture> DecodePicture(std::string_view bytes, std::string* why = nullptr);
/// The same within other limits (the shipped atlases are larger than an avatar).
std::optional<Picture> DecodePicture(std::string_view bytes, size_t maxBytes, int maxSide, std::string* why = nullptr);

/// The PNG encoding of a picture (deterministic for the same pixels).
std::string EncodePng(const Picture& picture);

/// The crop: every pixel (i, j) of a `width` x `height` result takes the source
/// pixel (ox + i, oy + j) where the mask's alpha at (i, j) is below 0.2 and that
/// pixel lies in the source; every other pixel is transparent black. The mask is
/// read only inside its own size (outside it counts as not in the window); the
/// offset is the frame's anchored position truncated toward zero.
Picture CropUnderMask(const Picture& source, const Picture& mask, float anchoredX, float anchoredY, int width,
                      int height);

/// A bilinear rescale of `picture` into a new picture of the given size; the
/// original is left as it was.
Picture Rescaled(const Picture& picture, int width, int height);

/// Base64 (standard, "=" padded) of the SHA-1 of `png`: 28 characters.
std::string AvatarChecksum(std::string_view png);

/// The checksum as the "chksum" parameter carries it: every "+" as "%2B".
std::string ChecksumParameter(std::string_view checksum);

}  // namespace pool
