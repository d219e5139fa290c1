/*
 * Checks KT_Methods::Hash against known SHA-512 digests and makes sure that bytes outside ASCII
 * count.
 */
#include <gtest/gtest.h>

#include "server/account_form.h"

namespace pool {
namespace {

TEST(PasswordHash, KnownDigestsInUpperCaseHex) {
  struct Case { const char* password; const char* hash; };
  // The empty password is hashed like any other, not refused.
  const Case cases[] = {
      {"",
       "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE"
       "47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"},
      {"abc",
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
       "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
  };
  for (const Case& c : cases) EXPECT_EQ(KT_Methods::Hash(c.password), c.hash) << '"' << c.password << '"';
}

TEST(PasswordHash, NonAsciiCharactersNoLongerCollide) {
  // Two passwords that differ only in a non-ASCII letter once hashed alike, as "p?ssword".
  const std::string a = "p\xC3\xA4ssword", b = "p\xC3\xB6ssword";
  EXPECT_NE(KT_Methods::Hash(a), KT_Methods::Hash(b));
  EXPECT_NE(KT_Methods::Hash(a), KT_Methods::Hash("p?ssword"));
  // 64 digest bytes at two hex digits each.
  EXPECT_EQ(KT_Methods::Hash(a).size(), 128u);
  // No salt goes in: equal passwords give equal hashes.
  EXPECT_EQ(KT_Methods::Hash(a), KT_Methods::Hash(a));
}

}  // namespace
}  // namespace pool
