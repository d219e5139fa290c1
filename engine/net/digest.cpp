/*
 * Wraps OpenSSL hashing, HMAC and random bytes, and adds hex and Base64 text forms, GUIDs and a
 * query signature built from them. Hashes and HMACs come back as raw bytes in a string, so callers
 * convert them when they need text. Signing runs in two stages: a master key and a launch GUID
 * give a launch key, which then keys the checksum of the query. OpenSSL failures throw, while
 * malformed Base64 gives an empty optional.
 */
#include "engine/net/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace pool::net {
namespace {

std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out, &len, md, nullptr) != 1) {
    throw std::runtime_error("digest failed");
  }
  return std::string(reinterpret_cast<const char*>(out), len);
}

std::string Hex(std::string_view bytes, const char* digits) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // Read as unsigned so that bytes from 0x80 up shift to an index of 8 to 15 and not to a negative
  // one.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 0xF]);
  }
  return out;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(out), len);
}

std::string Sha1(std::string_view data) { return Digest(EVP_sha1(), data); }
std::string Sha256(std::string_view data) { return Digest(EVP_sha256(), data); }
std::string Sha512(std::string_view data) { return Digest(EVP_sha512(), data); }

std::string HexLower(std::string_view bytes) { return Hex(bytes, "0123456789abcdef"); }
std::string HexUpper(std::string_view bytes) { return Hex(bytes, "0123456789ABCDEF"); }
std::string Sha512HexUpper(std::string_view text) { return HexUpper(Sha512(text)); }

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Four characters for every started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kBase64[(v >> 18) & 63]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(kBase64[(v >> 6) & 63]);
    out.push_back(kBase64[v & 63]);
  }
  std::size_t rest = bytes.size() - i;
  // One leftover byte gives two characters and "==", two give three and "=". The single byte "M"
  // (77) becomes "TQ==".
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(kBase64[(v >> 18) & 63]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Strict: the length must be a multiple of 4, and line breaks or spaces are rejected. Empty text
// decodes to an empty string, not to a failure.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int pad = 0;
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding counts only in the last two places of the final group. It shifts in zero bits so
      // the bytes keep their positions: "TQ==" gives 77 in the top byte, and two pads drop the
      // other two.
      if (c == '=' && last && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      int d = Base64Value(c);
      // Rejects characters outside the alphabet, a misplaced "=", and data after padding, as in
      // "TQ=A".
      if (d < 0 || pad > 0) return std::nullopt;
      v = (v << 6) | static_cast<unsigned>(d);
    }
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
    if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(v & 0xFF));
  }
  return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // CRYPTO_memcmp takes the same time wherever the bytes differ. A length mismatch has already
  // returned above.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("secure random generator failed");
  }
  return out;
}

std::string NewGuid() {
  std::string b = RandomBytes(16);
  // Keeps the low four bits and sets the high ones to 4: 0xAB becomes 0x4B, so the third group
  // starts with "4".
  b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3F) | 0x80);  // RFC 4122 variant
  std::string hex = HexLower(b);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

// Dashes are dropped but letter case is kept, so the same GUID in another case gives a different
// key. The result is 32 raw bytes.
std::string LaunchKey(std::string_view masterKey, std::string_view launchGuid) {
  std::string launchText;
  launchText.reserve(launchGuid.size());
  for (char c : launchGuid) {
    if (c != '-') launchText.push_back(c);
  }
  return HmacSha256(masterKey, launchText);
}

std::string QueryChecksum(std::string_view launchKey, std::string_view query) {
  // The query is hashed as ASCII: every character beyond it is one "?", so a
  // UTF-8 sequence counts once (a character beyond the 16-bit range twice, as
  // a UTF-16 pair would).
  std::string ascii;
  ascii.reserve(query.size());
  for (std::size_t i = 0; i < query.size(); ++i) {
    auto c = static_cast<unsigned char>(query[i]);
    if (c < 0x80) {
      ascii.push_back(static_cast<char>(c));
    } else if (c >= 0xC0) {  // a lead byte; continuation bytes add nothing
      ascii.push_back('?');
      if (c >= 0xF0) ascii.push_back('?');
    }
  }
  return HexLower(HmacSha256(launchKey, ascii));
}

std::string SignQuery(std::string_view masterKey, std::string_view launchGuid, std::string_view query) {
  return QueryChecksum(LaunchKey(masterKey, launchGuid), query);
}

}  // namespace pool::net
