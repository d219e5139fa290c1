/*
 * Decides whether bytes are a PNG picture fit for an avatar. IsAvatarPng goes from cheap checks to
 * costly ones: byte count, chunk layout, size in the header, then a full decode. The first that
 * fails sets `why` and ends the check. HasPngLayout stops at the layout.
 */
#include "poolserver/picture.h"

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>

namespace pool::poolserver {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

uint32_t BigEndian(std::string_view bytes, size_t at) {
  // Going through unsigned char keeps a byte such as 0x89 from turning into a negative number that
  // would set the upper bits.
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Walks the chunks: each is a 4-byte length, a 4-byte type, the data and a
// 4-byte check; the first is the header and the last, ending the file, "IEND".
bool WalkChunks(std::string_view bytes, std::string* why) {
  if (bytes.size() < kSignature.size() || bytes.substr(0, kSignature.size()) != kSignature) {
    *why = "not a PNG signature";
    return false;
  }
  size_t at = kSignature.size();
  bool first = true;
  // 12 bytes are the parts around a chunk's data: length, type and check. The check value is
  // skipped, not compared.
  while (at + 12 <= bytes.size()) {
    uint32_t length = BigEndian(bytes, at);
    std::string_view type = bytes.substr(at + 4, 4);
    // The loop condition ensures that the subtraction cannot go below zero, while adding a huge
    // length to `at` could wrap on a 32-bit size.
    if (length > bytes.size() - at - 12) {
      *why = "a chunk runs past the end";
      return false;
    }
    if (first && type != "IHDR") {
      *why = "the first chunk is not the header";
      return false;
    }
    first = false;
    at += 12 + length;
    if (type == "IEND") {
      if (at != bytes.size()) {
        *why = "bytes follow the end chunk";
        return false;
      }
      return true;
    }
  }
  *why = "no end chunk";
  return false;
}

}  // namespace

bool HasPngLayout(std::string_view bytes) {
  std::string why;
  return WalkChunks(bytes, &why);
}

bool IsAvatarPng(std::string_view bytes, std::string* why) {
  if (bytes.empty() || bytes.size() > kMaxAvatarBytes) {
    *why = "the picture is empty or larger than " + std::to_string(kMaxAvatarBytes) + " bytes";
    return false;
  }
  if (!WalkChunks(bytes, why)) return false;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header is read first, so no large picture is ever decoded.
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
    *why = "the picture header cannot be read";
    return false;
  }
  if (w < 1 || h < 1 || w > kMaxAvatarSide || h > kMaxAvatarSide) {
    *why = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    return false;
  }
  // Only the success of the decode matters; the pixels are freed at once.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) {
    *why = "the picture does not decode";
    return false;
  }
  stbi_image_free(pixels);
  return true;
}

}  // namespace pool::poolserver
