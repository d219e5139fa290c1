#pragma once
// What the server takes as an avatar picture: a PNG and nothing else, which
// decodes whole and stays within the size the game shows. A file that merely
// starts like a PNG, or carries anything after its end, is refused, so a
// picture served back can never be read as another kind of document.

#include <cstddef>
#include <string>
#include <string_view>

namespace pool::poolserver {

/// Largest picture accepted, in bytes and in pixels along either side (the game
/// uploads 128 x 128 cut-outs and social pictures of a few hundred pixels).
constexpr size_t kMaxAvatarBytes = 512 * 1024;
constexpr int kMaxAvatarSide = 512;

/// True when `bytes` is a PNG: its signature, chunks that run exactly to the
/// end chunk at the end of the data, and pixels that decode, within the limits.
/// Otherwise false, with the reason in `why` (for the log).
bool IsAvatarPng(std::string_view bytes, std::string* why);

/// The signature and chunk layout only, without decoding: cheap enough for every
/// download of a picture that was checked whole when it was stored.
bool HasPngLayout(std::string_view bytes);

}  // namespace pool::poolserver
