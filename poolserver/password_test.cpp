/*
 * Checks that a record verifies only with its own secret, that two records of one secret differ,
 * and that damaged records are refused.
 */
#include "poolserver/password.h"

#include <gtest/gtest.h>

namespace pool::poolserver {
namespace {

TEST(Password, SaltedSlowHashThatVerifies) {
  std::string a = HashPassword("ABCDEF", 1000);
  std::string b = HashPassword("ABCDEF", 1000);
  EXPECT_NE(a, b) << "every record has its own salt";
  EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u);
  EXPECT_EQ(a.find("ABCDEF"), std::string::npos);
  EXPECT_TRUE(VerifyPassword("ABCDEF", a));
  EXPECT_TRUE(VerifyPassword("ABCDEF", b));
  EXPECT_FALSE(VerifyPassword("ABCDEG", a));
  EXPECT_FALSE(VerifyPassword("", a));
}

TEST(Password, MalformedRecordsNeverMatch) {
  std::string good = HashPassword("x", 1000);
  // "pbkdf2-sha256$1000$" is 19 characters and the salt 32, so the hash starts after the next "$",
  // at 52.
  std::string salt = good.substr(19, 32);
  std::string hash = good.substr(52);
  const std::string cases[] = {
      "",
      "x",
      "md5$1000$" + salt + "$" + hash,
      "pbkdf2-sha256$0$" + salt + "$" + hash,
      "pbkdf2-sha256$abc$" + salt + "$" + hash,
      "pbkdf2-sha256$1000$" + salt.substr(1) + "$" + hash,
      "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(2),
      "pbkdf2-sha256$1000$" + salt + "$" + hash + "$",
  };
  // The record put together again from its pieces must match; otherwise the refusals below could
  // come from a wrong cut instead of the damage.
  ASSERT_TRUE(VerifyPassword("x", "pbkdf2-sha256$1000$" + salt + "$" + hash));
  for (const std::string& record : cases) EXPECT_FALSE(VerifyPassword("x", record)) << record;
}

}  // namespace
}  // namespace pool::poolserver
