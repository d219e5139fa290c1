/*
 * Plays Facebook, Play Games and Sign in with Apple for one configured player. The methods that
 * take a callback post a closure to later_, and the outcome is worked out when Update runs that
 * closure, so changes made to player, offline or states in between still count. The closures hold
 * this, so the object has to outlive its queue. The Apple part also signs identity tokens with an
 * RSA key made on first use, and KeySet publishes the public half of that same key.
 */
#include "server/signin_ports.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <nlohmann/json.hpp>

#include "server/base64_text.h"

namespace pool {

// ---------------------------------------------------------------------------
// Facebook
// ---------------------------------------------------------------------------

void LocalFacebook::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             std::function<void(const FacebookLoginResult&)> callback) {
  // Recorded at once, so askedPermissions answers before the login's outcome is delivered.
  asked_ = permissions;
  later_.Post([this, callback = std::move(callback)] {
    FacebookLoginResult r;
    // Offline is tested first: with no connection and no player the result is an error, not a
    // cancellation. Neither outcome clears loggedIn_, so an earlier login outlasts a failed new
    // one.
    if (offline) r.error = "Network error";
    else if (!player) r.cancelled = true;
    else loggedIn_ = true;
    callback(r);
  });
}

void LocalFacebook::API(const std::string& path, std::function<void(const FacebookGraphResult&)> callback) {
  later_.Post([this, path, callback = std::move(callback)] {
    FacebookGraphResult r;
    if (offline) {
      r.error = "Network error";
    } else if (!loggedIn_ || !player) {
      r.error = "An active access token must be used to query information about the current user.";
    } else if (path.rfind("/me/picture", 0) == 0) {
      // This prefix has to be tested before plain "/me", which a picture path also begins with;
      // swapped, a picture request would get text fields.
      if (player->picture.empty()) r.error = "No picture";
      else r.picture = player->picture;
    } else if (path.rfind("/me", 0) == 0) {
      // Both fields are filled whatever the query part of the path asks for.
      r.fields["id"] = player->id;
      r.fields["first_name"] = player->first_name;
    } else {
      r.error = "Unknown path " + path;
    }
    callback(r);
  });
}

// ---------------------------------------------------------------------------
// Play Games
// ---------------------------------------------------------------------------

void LocalPlayGames::Authenticate(bool silent, std::function<void(bool)> callback) {
  later_.Post([this, silent, callback = std::move(callback)] {
    // A silent try on a fresh object fails; after one interactive success it passes, even
    // following SignOut, which leaves everSignedIn_ alone. A failed try also ends the current
    // authentication, because ok is stored either way.
    bool ok = player.has_value() && (!silent || everSignedIn_);
    authenticated_ = ok;
    if (ok) everSignedIn_ = true;
    callback(ok);
  });
}

// ---------------------------------------------------------------------------
// Sign in with Apple
// ---------------------------------------------------------------------------

struct LocalAppleSignIn::Key {
  EVP_PKEY* pkey = nullptr;
  // Freeing a null pkey does nothing, so a key whose generation failed can be destroyed too.
  ~Key() { EVP_PKEY_free(pkey); }
};

LocalAppleSignIn::LocalAppleSignIn(std::string audience, std::function<int64_t()> nowSeconds, int keyBits)
    : keyBits_(keyBits), audience_(std::move(audience)), now_(std::move(nowSeconds)) {}

// Makes the key on the first call and returns the same one afterwards, so that tokens and KeySet
// agree. Being const, it relies on key_ being mutable. If generation fails, the Key is kept with a
// null pkey and generation is not tried again.
LocalAppleSignIn::Key& LocalAppleSignIn::SigningKey() const {
  if (!key_) {
    key_ = std::make_unique<Key>();
    key_->pkey = EVP_RSA_gen(static_cast<unsigned int>(keyBits_));
  }
  return *key_;
}

// Defined here because unique_ptr needs the complete Key type to delete it, and the header only
// declares Key.
LocalAppleSignIn::~LocalAppleSignIn() = default;

std::string LocalAppleSignIn::KeySet() const {
  auto number = [&](const char* name) {
    BIGNUM* bn = nullptr;
    // With bn null on entry OpenSSL allocates the number, hence the BN_free below. A missing key
    // or parameter gives an empty string.
    if (!SigningKey().pkey || EVP_PKEY_get_bn_param(SigningKey().pkey, name, &bn) != 1) return std::string();
    std::string bytes(static_cast<size_t>(BN_num_bytes(bn)), '\0');
    // Big-endian without leading zeros, as a JSON Web Key wants it: the usual exponent 65537
    // becomes the three bytes 1, 0, 1 and is written "AQAB".
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    return base64_text::EncodeUrl(bytes);
  };
  // The "kid" has to equal the one in IssueToken's header, by which a verifier picks the key.
  nlohmann::json key = {{"kty", "RSA"}, {"kid", "local"}, {"use", "sig"}, {"alg", "RS256"},
                        {"n", number(OSSL_PKEY_PARAM_RSA_N)}, {"e", number(OSSL_PKEY_PARAM_RSA_E)}};
  return nlohmann::json{{"keys", {key}}}.dump();
}

std::string LocalAppleSignIn::IssueToken(const std::string& user, const std::string& email) const {
  // Without a clock the time counts as 0, which makes "exp" 600.
  const int64_t now = now_ ? now_() : 0;
  nlohmann::json header = {{"kid", "local"}, {"alg", "RS256"}};
  nlohmann::json claims = {{"iss", "https://appleid.apple.com"}, {"aud", audience_}, {"exp", now + 600},
                           {"iat", now}, {"sub", user}, {"c_hash", "local"}, {"email", email},
                           {"email_verified", "true"}, {"auth_time", now}, {"nonce_supported", true}};
  // The signature covers exactly this encoded text, so it must not change between here and the
  // return.
  std::string text = base64_text::EncodeUrl(header.dump()) + "." + base64_text::EncodeUrl(claims.dump());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t len = 0;
  std::string sig;
  // The first EVP_DigestSign has no buffer and only reports the size needed, 256 bytes for a
  // 2048-bit key; the second writes the signature and its real length. On failure sig stays empty
  // and the token ends in a bare dot.
  if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, SigningKey().pkey) == 1 &&
      EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1) {
    sig.resize(len);
    if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1)
      sig.resize(len);
    else
      sig.clear();
  }
  EVP_MD_CTX_free(ctx);
  return text + "." + base64_text::EncodeUrl(sig);
}

void LocalAppleSignIn::LoginWithAppleId(std::function<void(std::optional<AppleCredential>, int32_t)> callback) {
  later_.Post([this, callback = std::move(callback)] {
    if (!player) {
      callback(std::nullopt, 1001);  // the service's "cancelled"
      return;
    }
    AppleCredential c;
    c.user = player->user;
    c.identityToken = IssueToken(player->user, player->email);
    // Only a user without a state becomes Authorized; one set beforehand, such as Revoked,
    // survives the sign-in.
    if (!states.count(player->user)) states[player->user] = AppleCredentialState::Authorized;
    callback(c, 0);
  });
}

void LocalAppleSignIn::GetCredentialState(
    const std::string& user, std::function<void(std::optional<AppleCredentialState>, std::string)> callback) {
  later_.Post([this, user, callback = std::move(callback)] {
    auto it = states.find(user);
    callback(it == states.end() ? AppleCredentialState::NotFound : it->second, "");
  });
}

}  // namespace pool
