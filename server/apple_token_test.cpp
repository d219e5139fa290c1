/*
 * Exercises token decoding and verification with tokens signed on the spot by freshly generated
 * RSA keys. The fixture publishes two keys in a key set, K0 and K1, and builds a valid token
 * signed by K1. Each refusal case then departs from that valid token, so the change it makes is
 * what has to be caught. The clock is the constant kNow, which keeps the expiry cases exact.
 */
#include "server/apple_token.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <nlohmann/json.hpp>

#include "server/base64_text.h"

namespace pool {
namespace {

using Json = nlohmann::json;
using base64_text::EncodeUrl;

// Claims reads times into 32 bits, so kNow + 600 must stay below 2147483647; it is 1800000600.
constexpr int64_t kNow = 1'800'000'000;
constexpr const char* kApp = "com.example.pool";

// A signing key made for the test, standing in for the identity service's.
struct TestKey {
  EVP_PKEY* pkey = EVP_RSA_gen(2048);
  ~TestKey() { EVP_PKEY_free(pkey); }

  // Gives the public half of the key as a key set entry, with the numbers in the base64url form
  // that VerifyAppleToken decodes.
  Json Jwk(const std::string& kid) const {
    auto number = [&](const char* name) {
      BIGNUM* bn = nullptr;
      // Given a null bn, this call allocates the number, so it has to be freed below.
      EVP_PKEY_get_bn_param(pkey, name, &bn);
      std::string bytes(static_cast<size_t>(BN_num_bytes(bn)), '\0');
      BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
      BN_free(bn);
      return EncodeUrl(bytes);
    };
    return {{"kty", "RSA"}, {"kid", kid}, {"use", "sig"}, {"alg", "RS256"},
            {"n", number(OSSL_PKEY_PARAM_RSA_N)}, {"e", number(OSSL_PKEY_PARAM_RSA_E)}};
  }

  std::string Sign(const std::string& text) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t len = 0;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, pkey);
    // The first call, without a buffer, only asks for the largest signature size; the second signs
    // and sets len to the size really used.
    EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::string sig(len, '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EVP_MD_CTX_free(ctx);
    sig.resize(len);
    return sig;
  }
};

class AppleToken : public ::testing::Test {
 protected:
  // The keys are generated once for the suite and shared by its tests, which only read them.
  static void SetUpTestSuite() {
    key_ = new TestKey;
    other_ = new TestKey;
  }
  static void TearDownTestSuite() {
    delete key_;
    delete other_;
  }

  static Json Claims() {
    return {{"iss", "https://appleid.apple.com"}, {"aud", kApp}, {"exp", kNow + 600}, {"iat", kNow - 60},
            {"sub", "001234.0123456789abcdef0123456789abcdef.0987"}, {"c_hash", "h"},
            {"email", "player@example.com"}, {"email_verified", "true"}, {"auth_time", kNow - 60},
            {"nonce_supported", true}};
  }
  // Without a signer the token is signed by key_, the key listed as K1, matching the default
  // header.
  static std::string Token(const Json& claims, const Json& header = {{"alg", "RS256"}, {"kid", "K1"}},
                           const TestKey* signer = nullptr) {
    std::string text = EncodeUrl(header.dump()) + "." + EncodeUrl(claims.dump());
    return text + "." + EncodeUrl((signer ? signer : key_)->Sign(text));
  }
  static AppleTokenCheck Check() {
    AppleTokenCheck c;
    // other_ comes first, so finding K1 means passing over K0. The inner braces hold two objects,
    // not name and value pairs, and so become a JSON array.
    c.keySet = Json{{"keys", {other_->Jwk("K0"), key_->Jwk("K1")}}}.dump();
    c.audience = kApp;
    return c;
  }

  static TestKey* key_;
  static TestKey* other_;
};
TestKey* AppleToken::key_ = nullptr;
TestKey* AppleToken::other_ = nullptr;

TEST_F(AppleToken, AValidTokenGivesItsClaims) {
  std::string why;
  auto claims = VerifyAppleToken(Token(Claims()), Check(), kNow, &why);
  ASSERT_TRUE(claims) << why;
  EXPECT_EQ(claims->email, "player@example.com");
  EXPECT_EQ(claims->sub, "001234.0123456789abcdef0123456789abcdef.0987");
  EXPECT_EQ(claims->exp, kNow + 600);
  EXPECT_EQ(claims->email_verified, "true");
  EXPECT_TRUE(claims->nonce_supported);
}

TEST_F(AppleToken, RefusedTokens) {
  const std::string good = Token(Claims());
  std::string tamperedPayload = good;
  {
    Json c = Claims();
    c["email"] = "intruder@example.com";
    size_t a = good.find('.'), b = good.rfind('.');
    // The first piece keeps the header with its dot and the last starts at the second dot, so the
    // old signature now stands behind changed claims.
    tamperedPayload = good.substr(0, a + 1) + EncodeUrl(c.dump()) + good.substr(b);
  }
  std::string tamperedSignature = good;
  // The final character of the signature carries some unused bits, so changing it might not alter
  // the decoded bytes; the fifth from the end lies in a full group of four and does.
  tamperedSignature[good.size() - 5] = tamperedSignature[good.size() - 5] == 'A' ? 'B' : 'A';
  auto with = [](const char* key, Json value) {
    Json c = Claims();
    // A null value means leaving the claim out, which is how the token without an expiry is made.
    if (value.is_null()) c.erase(key);
    else c[key] = value;
    return c;
  };
  // The closing dot leaves an empty signature but still makes three parts, so this token gets past
  // the split and is refused for its algorithm.
  const std::string unsignedText = EncodeUrl(R"({"alg":"none"})") + "." + EncodeUrl(Claims().dump()) + ".";

  struct Case { const char* what; std::string token; };
  const Case cases[] = {
      {"tampered claims", tamperedPayload},
      {"tampered signature", tamperedSignature},
      {"expired", Token(with("exp", kNow - 1))},
      {"expires this second", Token(with("exp", kNow))},
      {"no expiry", Token(with("exp", nullptr))},
      {"other audience", Token(with("aud", "com.example.other"))},
      {"other issuer", Token(with("iss", "https://evil.example.com"))},
      {"signed by a key of the set under another key's name", Token(Claims(), {{"alg", "RS256"}, {"kid", "K1"}}, other_)},
      {"unknown key", Token(Claims(), {{"alg", "RS256"}, {"kid", "K9"}})},
      {"no key named", Token(Claims(), {{"alg", "RS256"}})},
      {"shared-key algorithm", Token(Claims(), {{"alg", "HS256"}, {"kid", "K1"}})},
      {"unsigned", unsignedText},
      {"two parts", good.substr(0, good.rfind('.'))},
      {"four parts", good + ".x"},
      {"not base64", "a*b.c*d.e*f"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(VerifyAppleToken(c.token, Check(), kNow, &why)) << c.what;
    // Every refusal must also give a reason, not just an empty result.
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST_F(AppleToken, NoUsableConfiguration) {
  AppleTokenCheck noKeys = Check();
  noKeys.keySet = "";
  EXPECT_FALSE(VerifyAppleToken(Token(Claims()), noKeys, kNow));
  AppleTokenCheck noAudience = Check();
  noAudience.audience = "";
  // The claim is emptied too, so that it equals the empty setting; a plain comparison would let
  // this token through.
  EXPECT_FALSE(VerifyAppleToken(Token([] { Json c = Claims(); c["aud"] = ""; return c; }()), noAudience, kNow));
}

TEST_F(AppleToken, DecodingAloneReadsClaimsByName) {
  Json c = Claims();
  c["exp"] = "soon";  // a claim of the wrong kind keeps its default
  c.erase("email");
  // The header is empty and the signature is made up, which decoding ignores: it reads only the
  // middle part.
  auto claims = DecodeAppleToken(EncodeUrl("{}") + "." + EncodeUrl(c.dump()) + ".sig");
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->exp, 0);
  EXPECT_EQ(claims->email, "");
  EXPECT_EQ(claims->aud, kApp);
  EXPECT_FALSE(DecodeAppleToken("only.two"));
}

}  // namespace
}  // namespace pool
