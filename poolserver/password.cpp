/*
 * Makes and checks password records. HashPassword draws a salt, derives a key with PBKDF2 and
 * joins cost, salt and key with "$". VerifyPassword splits such a record, derives again with the
 * record's own salt and cost, and compares the results.
 */
#include "poolserver/password.h"

#include <openssl/evp.h>

#include <vector>

#include "engine/net/digest.h"
#include "poolserver/query.h"

namespace pool::poolserver {

namespace {

// In a record the salt takes 32 hex digits and the hash 64.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string Derive(std::string_view secret, std::string_view salt, int iterations) {
  std::string out(kHashBytes, '\0');
  PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                    static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                    reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

// Accepts only lower-case digits, the form HexLower writes: "7f" gives 7 * 16 + 15 = 127. The
// result counts only when `ok` is true.
std::string FromHex(std::string_view hex, bool* ok) {
  std::string out;
  *ok = hex.size() % 2 == 0;
  for (size_t i = 0; *ok && i < hex.size(); i += 2) {
    auto digit = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) *ok = false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

}  // namespace

std::string HashPassword(std::string_view secret, int iterations) {
  std::string salt = net::RandomBytes(kSaltBytes);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + net::HexLower(salt) + "$" +
         net::HexLower(Derive(secret, salt, iterations));
}

bool VerifyPassword(std::string_view secret, std::string_view record) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Empty parts are kept, so a "$" at the end makes a fifth part and the record is refused.
  for (;;) {
    size_t at = record.find('$', start);
    parts.push_back(record.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  auto iterations = ParseDecimal(parts[1]);
  // The upper bound keeps the later cast to int in range and limits how much work a record can
  // demand.
  if (!iterations || *iterations < 1 || *iterations > 100000000) return false;
  bool salt_ok = false, hash_ok = false;
  std::string salt = FromHex(parts[2], &salt_ok);
  std::string expected = FromHex(parts[3], &hash_ok);
  // The derived key has kHashBytes bytes, so a shorter or longer stored hash is refused before the
  // comparison.
  if (!salt_ok || !hash_ok || expected.size() != kHashBytes) return false;
  return net::ConstantTimeEquals(Derive(secret, salt, static_cast<int>(*iterations)), expected);
}

}  // namespace pool::poolserver
