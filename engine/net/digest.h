#pragma once
// Digests, encodings and secure randomness for the game-server client and the
// game server: HMAC-SHA256, SHA-1, SHA-512, Base64, random bytes and GUIDs, and
// the signing of request queries with a per-launch key.
//
// Byte strings are carried in std::string (raw bytes, not text) so they can be
// fed back into the next digest without conversion.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pool::net {

// ---- Digests (raw 32, 20 and 64 byte results) --------------------------------

/// HMAC-SHA256 of `data` keyed with `key`; 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view data);
/// SHA-1 of `data`; 20 raw bytes.
std::string Sha1(std::string_view data);
/// SHA-256 of `data`; 32 raw bytes.
std::string Sha256(std::string_view data);
/// SHA-512 of `data`; 64 raw bytes.
std::string Sha512(std::string_view data);

// ---- Encodings ----------------------------------------------------------------

/// Two lowercase hexadecimal digits per byte, first byte first.
std::string HexLower(std::string_view bytes);
/// Two uppercase hexadecimal digits per byte, first byte first.
std::string HexUpper(std::string_view bytes);
/// SHA-512 of the UTF-8 bytes of `text` as 128 uppercase hexadecimal digits:
/// the only form in which a password leaves the device.
std::string Sha512HexUpper(std::string_view text);
/// Standard Base64 with "=" padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
/// Decodes standard padded Base64; nothing when the text is not valid Base64.
std::optional<std::string> Base64Decode(std::string_view text);

/// Compares two byte strings in time that depends only on their lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// ---- Randomness ------------------------------------------------------------------

/// `count` bytes from the system's secure generator.
std::string RandomBytes(std::size_t count);
/// A new random (version 4) GUID in its standard text form: 32 lowercase
/// hexadecimal digits in groups of 8-4-4-4-12 joined by "-".
std::string NewGuid();

// ---- Query signing ---------------------------------------------------------------

/// The per-launch signing key: HMAC-SHA256 keyed with the master key, over the
/// launch GUID with its "-" removed. 32 raw bytes; changes with every launch.
std::string LaunchKey(std::string_view masterKey, std::string_view launchGuid);

/// The checksum of a signed request: HMAC-SHA256 under the launch key over the
/// query text (parameters joined by "&", without "?", "chksum" or "userId"),
/// as 64 lowercase hexadecimal digits. A character outside ASCII counts as "?".
std::string QueryChecksum(std::string_view launchKey, std::string_view query);

/// LaunchKey and QueryChecksum in one step.
std::string SignQuery(std::string_view masterKey, std::string_view launchGuid, std::string_view query);

}  // namespace pool::net
