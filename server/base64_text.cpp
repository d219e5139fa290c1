/*
 * Converts between the URL alphabet and the standard one, leaving the base64 work itself to net.
 */
#include "server/base64_text.h"

#include "engine/net/digest.h"

namespace pool::base64_text {

std::string EncodeUrl(std::string_view bytes) {
  std::string out = net::Base64Encode(bytes);
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

std::optional<std::string> DecodeUrl(std::string_view text) {
  std::string standard(text);
  for (char& c : standard) {
    // A standard-alphabet character is not part of this alphabet.
    if (c == '+' || c == '/') return std::nullopt;
    c = c == '-' ? '+' : c == '_' ? '/' : c;
  }
  // Restores the padding the decoder is given: 6 characters get two "=", 8 get none. Text that
  // already has "=" is passed on as it is.
  if (standard.find('=') == std::string::npos) standard.append((4 - standard.size() % 4) % 4, '=');
  return net::Base64Decode(standard);
}

}  // namespace pool::base64_text
