/*
 * Decides which avatar names may be used and builds download addresses from those that pass.
 */
#include "server/avatar_name.h"

#include <cctype>

namespace pool {

namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool IsSafeAvatarName(std::string_view name) {
  if (name == "-1" || name == "-2") return true;
  if (AllDigits(name)) {
    // Refuses "07" and "007", so each number has one spelling, and keeps stoi within two digits.
    if (name.size() > 2 || (name.size() == 2 && name[0] == '0')) return false;
    const int n = std::stoi(std::string(name));
    return n <= 40;
  }
  constexpr std::string_view kPrefix = "avatar_";
  if (name.substr(0, kPrefix.size()) != kPrefix) return false;
  const std::string_view digits = name.substr(kPrefix.size());
  return digits.size() <= 20 && AllDigits(digits);
}

std::string UrlEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken unsigned because isalnum is undefined for negative values and the shifts index
  // kHex; a space, 0x20, becomes "%20".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string AvatarDownloadAddress(std::string_view root, std::string_view name) {
  // The check comes first, so a refused name gives an empty address.
  if (!IsSafeAvatarName(name)) return {};
  return std::string(root) + "download.php?avatar=" + UrlEncode(name) + ".png";
}

}  // namespace pool
