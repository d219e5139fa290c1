/*
 * Turns a three-part web token into login claims, either by reading alone or after verification.
 * Both ways share the same splitting, decoding and claim reading. Verification goes from the
 * header's algorithm and key name to a matching key in the configured set, then to the signature,
 * and reads the claims only once that holds; issuer, audience and expiry come last. The first
 * check that fails ends the call with an empty result and a reason, and nothing is kept between
 * calls.
 */
#include "server/apple_token.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "server/base64_text.h"

namespace pool {

namespace {

using Json = nlohmann::json;

// Lets each check refuse in one return statement; why may be null when the caller does not want
// the reason.
std::optional<AppleLoginData> Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

// Views into the token, not copies, so they are valid only as long as the token's text is.
struct Parts {
  std::string_view header, payload, signature;
};

// Requires exactly two dots. A part may still be empty: "a.b." splits into "a", "b" and "".
std::optional<Parts> SplitToken(std::string_view token) {
  size_t a = token.find('.');
  if (a == std::string_view::npos) return std::nullopt;
  size_t b = token.find('.', a + 1);
  if (b == std::string_view::npos || token.find('.', b + 1) != std::string_view::npos) return std::nullopt;
  return Parts{token.substr(0, a), token.substr(a + 1, b - a - 1), token.substr(b + 1)};
}

std::optional<Json> JsonObject(std::string_view base64url) {
  std::optional<std::string> bytes = base64_text::DecodeUrl(base64url);
  if (!bytes) return std::nullopt;
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // line turns into an empty result.
  Json j = Json::parse(*bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A boolean is turned into text, so a claim sent as true and one sent as "true" both read "true".
// Other kinds leave out as it was.
void ReadText(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string()) out = it->get<std::string>();
  else if (it->is_boolean()) out = it->get<bool>() ? "true" : "false";
}

// A number outside the 32-bit range is skipped, not cut down: an exp of 3000000000 leaves the
// default 0, which VerifyAppleToken then treats as expired.
void ReadInt(const Json& j, const char* key, int32_t& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return;
  int64_t v = it->get<int64_t>();
  if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int32_t>(v);
}

// Accepts the text form as well; a string other than "true" sets false, while other kinds leave
// the default.
void ReadBool(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_boolean()) out = it->get<bool>();
  else if (it->is_string()) out = it->get<std::string>() == "true";
}

// Reports no missing or mistyped claims: they stay at their defaults, and the caller's comparisons
// must refuse those.
AppleLoginData Claims(const Json& j) {
  AppleLoginData d;
  ReadText(j, "iss", d.iss);
  ReadText(j, "aud", d.aud);
  ReadInt(j, "exp", d.exp);
  ReadInt(j, "iat", d.iat);
  ReadText(j, "sub", d.sub);
  ReadText(j, "c_hash", d.c_hash);
  ReadText(j, "email", d.email);
  ReadText(j, "email_verified", d.email_verified);
  ReadInt(j, "auth_time", d.auth_time);
  ReadBool(j, "nonce_supported", d.nonce_supported);
  return d;
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Builds a public key from the big-endian bytes of modulus and exponent; the result is null on
// failure. The && chain stops at the first step that fails, and the frees below run on every path
// because they accept null. Both numbers must live until OSSL_PARAM_BLD_to_param has run, since
// the builder only refers to them before that.
Pkey RsaPublicKey(const std::string& n, const std::string& e) {
  BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(n.data()), static_cast<int>(n.size()), nullptr);
  BIGNUM* be = BN_bin2bn(reinterpret_cast<const unsigned char*>(e.data()), static_cast<int>(e.size()), nullptr);
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY* pkey = nullptr;
  EVP_PKEY_CTX* ctx = nullptr;
  if (bn && be && bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, bn) &&
      OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, be) && (params = OSSL_PARAM_BLD_to_param(bld)) &&
      (ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) && EVP_PKEY_fromdata_init(ctx) == 1) {
    if (EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_PUBLIC_KEY, params) != 1) pkey = nullptr;
  }
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(bld);
  BN_free(bn);
  BN_free(be);
  return Pkey(pkey);
}

bool VerifyRs256(EVP_PKEY* key, std::string_view signedText, const std::string& signature) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // EVP_DigestVerify gives 0 for a mismatch and may give a negative value for other errors, so
  // only a result of exactly 1 counts.
  bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                             reinterpret_cast<const unsigned char*>(signedText.data()), signedText.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

}  // namespace

std::optional<AppleLoginData> DecodeAppleToken(std::string_view token, std::string* why) {
  std::optional<Parts> parts = SplitToken(token);
  if (!parts) return Refuse(why, "the token does not have three parts");
  std::optional<Json> payload = JsonObject(parts->payload);
  if (!payload) return Refuse(why, "the token's claims are not a JSON object");
  return Claims(*payload);
}

std::optional<AppleLoginData> VerifyAppleToken(std::string_view token, const AppleTokenCheck& check,
                                               int64_t nowSeconds, std::string* why) {
  std::optional<Parts> parts = SplitToken(token);
  if (!parts) return Refuse(why, "the token does not have three parts");
  std::optional<Json> header = JsonObject(parts->header);
  if (!header) return Refuse(why, "the token's header is not a JSON object");
  // Only RS256: "none" and shared-key algorithms would let anyone make a token.
  auto alg = header->find("alg");
  if (alg == header->end() || !alg->is_string() || alg->get<std::string>() != "RS256")
    return Refuse(why, "the token is not signed with RS256");
  auto kid = header->find("kid");
  if (kid == header->end() || !kid->is_string()) return Refuse(why, "the token names no key");

  Json keySet = Json::parse(check.keySet, nullptr, false);
  if (keySet.is_discarded() || !keySet.is_object() || !keySet.contains("keys") || !keySet["keys"].is_array())
    return Refuse(why, "the configured key set is not a JSON key set");
  Pkey key;
  for (const Json& k : keySet["keys"]) {
    // A key without "kid" yields null here, which cannot equal the token's key name, already known
    // to be a string.
    if (!k.is_object() || k.value("kid", Json()) != *kid) continue;
    if (k.value("kty", "") != "RSA") continue;
    // "alg" and "use" are optional in a key, so they rule it out only when present with another
    // value.
    if (k.contains("alg") && k["alg"] != "RS256") continue;
    if (k.contains("use") && k["use"] != "sig") continue;
    if (!k.contains("n") || !k["n"].is_string() || !k.contains("e") || !k["e"].is_string()) continue;
    std::optional<std::string> n = base64_text::DecodeUrl(k["n"].get<std::string>());
    std::optional<std::string> e = base64_text::DecodeUrl(k["e"].get<std::string>());
    if (!n || !e || n->empty() || e->empty()) continue;
    key = RsaPublicKey(*n, *e);
    // The first matching key that can be built is used; an entry that fails to decode or build
    // lets the search go on.
    if (key) break;
  }
  if (!key) return Refuse(why, "no configured key matches the token's key");

  std::optional<std::string> signature = base64_text::DecodeUrl(parts->signature);
  if (!signature) return Refuse(why, "the token's signature is not base64url");
  // The signature covers header, dot and payload as received, so the original characters are taken
  // and not re-encoded: parts of 10 and 20 characters give the first 31.
  std::string_view signedText = token.substr(0, parts->header.size() + 1 + parts->payload.size());
  if (!VerifyRs256(key.get(), signedText, *signature)) return Refuse(why, "the token's signature does not verify");

  std::optional<Json> payload = JsonObject(parts->payload);
  if (!payload) return Refuse(why, "the token's claims are not a JSON object");
  AppleLoginData claims = Claims(*payload);
  if (claims.iss != check.issuer) return Refuse(why, "the token was issued by someone else");
  // A token without "aud" reads as "", which would equal an audience left unset; an empty setting
  // therefore refuses every token.
  if (check.audience.empty() || claims.aud != check.audience) return Refuse(why, "the token is meant for another app");
  // The expiry second itself is already too late: at 1000, an exp of 1000 is refused and 1001
  // passes.
  if (static_cast<int64_t>(claims.exp) <= nowSeconds) return Refuse(why, "the token has expired");
  return claims;
}

}  // namespace pool
