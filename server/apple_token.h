#pragma once
// The Sign in with Apple identity token: a JSON web token whose claims name the
// player. Its claims are used only after the token has been verified.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool {

/// The claim set of an identity token, read by field name (absent claims keep their defaults).
struct AppleLoginData {
  std::string iss;
  std::string aud;
  int32_t exp = 0;  ///< expiry, seconds since 1970
  int32_t iat = 0;
  std::string sub;
  std::string c_hash;
  std::string email;
  std::string email_verified;
  int32_t auth_time = 0;
  bool nonce_supported = false;
};

/// What a token must satisfy. Keys and audience are settings, never built in.
struct AppleTokenCheck {
  /// The identity service's published keys: a JSON key set {"keys": [{"kty": "RSA",
  /// "kid", "n", "e", ...}]} with base64url numbers.
  std::string keySet;
  /// The app's identifier, which the token's audience must equal.
  std::string audience;
  std::string issuer = "https://appleid.apple.com";
};

/// Splits the token into its three parts and reads the middle one as claims.
/// Nothing is verified: use only to look at a token, never to log in with it.
std::optional<AppleLoginData> DecodeAppleToken(std::string_view token, std::string* why = nullptr);

/// The claims of a token whose RS256 signature verifies against the key its
/// header names in the key set, whose issuer and audience match, and which has
/// not expired at `nowSeconds` (seconds since 1970). Empty, with the reason in
/// `why`, otherwise.
std::optional<AppleLoginData> VerifyAppleToken(std::string_view token, const AppleTokenCheck& check,
                                               int64_t nowSeconds, std::string* why = nullptr);

}  // namespace pool
