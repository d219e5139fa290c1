#pragma once
// Base64 in the URL alphabet without padding, as web tokens carry it. The
// standard alphabet is engine/net's.

#include <optional>
#include <string>
#include <string_view>

namespace pool::base64_text {

/// URL alphabet ("-", "_"), padding optional.
std::optional<std::string> DecodeUrl(std::string_view text);
/// URL alphabet, no padding.
std::string EncodeUrl(std::string_view bytes);

}  // namespace pool::base64_text
