#pragma once
// Base64 of the account code: the standard alphabet for sealed values at rest,
// the URL alphabet without padding for web tokens.

#include <optional>
#include <string>
#include <string_view>

namespace pool::base64_text {

std::string Encode(std::string_view bytes);
/// Standard alphabet, padding required when the length needs it; empty on any other character.
std::optional<std::string> Decode(std::string_view text);
/// URL alphabet ("-", "_"), padding optional.
std::optional<std::string> DecodeUrl(std::string_view text);
std::string EncodeUrl(std::string_view bytes);

}  // namespace pool::base64_text
