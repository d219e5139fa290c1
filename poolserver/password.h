#pragma once
// Stored passwords: what the game sends (already a SHA-512 of the typed text) is
// hashed again with PBKDF2-HMAC-SHA256 and a random salt, so a copy of the
// database gives no usable login. The record names its cost, so the cost can
// grow without breaking old accounts.

#include <string>
#include <string_view>

namespace pool::poolserver {

/// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" for a new random salt.
std::string HashPassword(std::string_view secret, int iterations);

/// Whether `secret` matches a record made by HashPassword; the comparison takes
/// the same time wherever the first difference is. A malformed record never matches.
bool VerifyPassword(std::string_view secret, std::string_view record);

}  // namespace pool::poolserver
