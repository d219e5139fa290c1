/*
 * Compares digests and encodings with fixed expected strings, then checks properties of the
 * functions whose output is random. Raw results go through HexLower where needed, so a failed
 * comparison prints readable text. The QuerySigning tests use one GUID, kGuid, and change a single
 * input at a time to show that the checksum depends on both the master key and the launch.
 */
#include "engine/net/digest.h"

#include <gtest/gtest.h>

#include <set>

namespace pool::net {
namespace {

TEST(Digest, KnownAnswers) {
  struct Case { const char* what; std::string got; const char* want; };
  // The Sha512HexUpper row holds the same digits as the SHA-512 row in capitals, so those two rows
  // disagree only if the letter case or the text handling goes wrong.
  const Case cases[] = {
      {"SHA-1 of abc", HexLower(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"SHA-1 of nothing", HexLower(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"SHA-256 of abc", HexLower(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"SHA-512 of abc", HexLower(Sha512("abc")),
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {"HMAC-SHA256, RFC 4231 case 2", HexLower(HmacSha256("Jefe", "what do ya want for nothing?")),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"password hash is uppercase", Sha512HexUpper("abc"),
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
       "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Digest, Base64RoundTripsAndRejectsBadText) {
  struct Case { std::string bytes; const char* text; };
  // One, two and three input bytes cover two, one and no "=". The last row takes an explicit
  // length because its final byte is zero; ff fe 00 splits into the six-bit values 63, 63, 56 and
  // 0, hence "//4A".
  const Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
  }
  // In order: an incomplete group of four, too much padding, data after padding, a character
  // outside the alphabet, and padding in front.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9"}) {
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
  }
  EXPECT_EQ(Base64Encode(Sha1("abc")), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
}

TEST(Digest, ConstantTimeEqualsComparesWholeStrings) {
  EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
  EXPECT_TRUE(ConstantTimeEquals("", ""));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
}

TEST(Digest, GuidsAreFreshVersion4Texts) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string g = NewGuid();
    ASSERT_EQ(g.size(), 36u);
    // Hyphens at 8, 13, 18 and 23 give the 8-4-4-4-12 grouping. Index 14 opens the third group and
    // holds the version; index 19 opens the fourth, whose top two bits are 10, so its digit is 8,
    // 9, a or b.
    for (std::size_t k : {8u, 13u, 18u, 23u}) EXPECT_EQ(g[k], '-');
    EXPECT_EQ(g[14], '4');
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos);
    for (char c : g) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << g;
    seen.insert(g);
  }
  // A set drops duplicates, so a size of 50 means no GUID came twice.
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(RandomBytes(24).size(), 24u);
  EXPECT_NE(RandomBytes(16), RandomBytes(16));
}

constexpr const char* kGuid = "00112233-4455-6677-8899-aabbccddeeff";

TEST(QuerySigning, MatchesTheServerVectors) {
  struct Case { const char* what; const char* master; const char* guid; const char* query; const char* want; };
  const Case cases[] = {
      {"coin grant", "TESTKEY1", kGuid, "value=50&free=0",
       "b7af039006718e0d4bf5b459006c6165141ce9015407f561f952351b0af03f0c"},
      {"encoded user name", "TESTKEY1", kGuid, "username=a%40b%20c",
       "19031d1d1aa8fe06de754fc325a4acc29c5c2c10a26235f4ba6db13b77f9d61b"},
      {"non-ASCII character counts as ?", "TESTKEY1", kGuid, "name=\xc3\xa9x",
       "c5723c55dffa5277aa2a24a2c2a28a44e2127eb708eaa05d488dc898ac62ca33"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignQuery(c.master, c.guid, c.query), c.want) << c.what;
}

TEST(QuerySigning, LaunchKeyIgnoresHyphensAndChangesWithTheLaunch) {
  EXPECT_EQ(LaunchKey("TESTKEY1", kGuid), LaunchKey("TESTKEY1", "00112233445566778899aabbccddeeff"));
  EXPECT_EQ(LaunchKey("TESTKEY1", kGuid).size(), 32u);
  // The two GUIDs differ in their last digit alone, f against e.
  EXPECT_NE(SignQuery("TESTKEY1", kGuid, "value=50&free=0"),
            SignQuery("TESTKEY1", "00112233-4455-6677-8899-aabbccddeefe", "value=50&free=0"));
  EXPECT_NE(SignQuery("TESTKEY1", kGuid, "value=50&free=0"), SignQuery("TESTKEY2", kGuid, "value=50&free=0"));
}

}  // namespace
}  // namespace pool::net
