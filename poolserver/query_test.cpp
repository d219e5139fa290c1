/*
 * Checks the query reader from whole queries down to its text and number helpers, mostly with
 * tables of cases run through one loop. Accepted queries are compared field by field, while
 * refused ones need only throw BadRequest, whatever the reason text says. The Args test starts
 * from a parsed query, so it relies on the parser as well. The UTF-8 table is run twice, once on
 * the raw bytes and once through PercentDecode, which ties the two functions to the same verdict.
 */
#include "poolserver/query.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pool::poolserver {
namespace {

// Each table row is parsed as a signed call, even those without a checksum, which pins down that
// the parser itself accepts a missing one and merely leaves `chksum` empty.
TEST(ParseApiQuery, ReadsTheAddressesTheGameBuilds) {
  const std::string sum(64, 'b');
  struct Case {
    const char* what;
    std::string query;
    std::map<std::string, std::string> params;
    std::string signed_text;
    bool has_sum;
    int user;
  };
  const Case cases[] = {
      {"no parameters", "userId=7", {}, "", false, 7},
      {"an unsigned call", "id=3&state=1&userId=7", {{"id", "3"}, {"state", "1"}}, "", false, 7},
      {"a signed call", "value=50&free=0&chksum=" + sum + "&userId=12", {{"value", "50"}, {"free", "0"}},
       "value=50&free=0", true, 12},
      {"encoded values are decoded, the signed text is not", "username=a%40b.c%20d&chksum=" + sum + "&userId=1",
       {{"username", "a@b.c d"}}, "username=a%40b.c%20d", true, 1},
      {"two empty items of the heartbeat", "status=1&appguid=g&&&userId=3", {{"status", "1"}, {"appguid", "g"}}, "",
       false, 3},
      {"only empty items", "&&userId=0", {}, "", false, 0},
      {"a negative user id", "id=1&userId=-4", {{"id", "1"}}, "", false, -4},
  };
  for (const Case& c : cases) {
    ApiQuery q = ParseApiQuery(c.query, true);
    EXPECT_EQ(q.params, c.params) << c.what;
    EXPECT_EQ(q.chksum.has_value(), c.has_sum) << c.what;
    // `signed_text` is compared only when a checksum was sent; without one the parser does not
    // fill it.
    if (c.has_sum) {
      EXPECT_EQ(q.signed_text, c.signed_text) << c.what;
    }
    EXPECT_EQ(q.user_id, c.user) << c.what;
  }
  EXPECT_EQ(ParseApiQuery("avatar=x+y&userId=1", false).params.at("avatar"), "x+y");
  // Unsigned, "chksum" is a parameter like any other (the avatar request has one).
  ApiQuery avatar = ParseApiQuery("avatar=7&chksum=ab%2Bc&userId=1", false);
  EXPECT_FALSE(avatar.chksum);
  EXPECT_EQ(avatar.params.at("chksum"), "ab+c");
}

// Since any BadRequest passes, a row should hold a single fault, or it could go on passing after
// the check it is meant for has broken. The out-of-place checksum, for instance, is well formed
// and is refused only for standing before "id".
TEST(ParseApiQuery, RefusesWhatTheGameNeverSends) {
  const std::string sum(64, 'a');
  const std::string cases[] = {
      "",                                          // nothing
      "id=1",                                      // no userId
      "userId=1&id=1",                             // userId not last
      "id=1&userId=1&userId=2",                    // userId twice
      "id=1&userId=x",                             // userId not a number
      "id=1&userId=99999999999",                   // userId past 32 bits
      "id=1&id=2&userId=1",                        // a repeated name
      "id&userId=1",                               // no "="
      "=1&userId=1",                               // no name
      "id=%4&userId=1",                            // a cut escape
      "id=%zz&userId=1",                           // not hexadecimal
      "id=%0A&userId=1",                           // a control character
      "id=1 2&userId=1",                           // a raw blank
      "name=%FF&userId=1",                         // a byte that is never UTF-8
      "id=1&chksum=" + sum.substr(1) + "&userId=1",     // a short checksum
      "id=1&chksum=" + std::string(64, 'A') + "&userId=1",  // uppercase checksum
      "chksum=" + sum + "&userId=1",               // a checksum over nothing
      "chksum=" + sum + "&id=1&userId=1",          // a checksum out of place
  };
  for (const std::string& q : cases) {
    EXPECT_THROW(ParseApiQuery(q, true), BadRequest) << q;
  }
}

// "other" is known to the endpoint but absent from the call: constructing Args succeeds, Has says
// false, and only reading the value throws.
TEST(Args, OnlyKnownNamesAndValuesInRange) {
  ApiQuery q = ParseApiQuery("value=50&free=1&name=ab&userId=1", false);
  EXPECT_THROW(Args(q, {"value", "free"}), BadRequest);
  Args args(q, {"value", "free", "name", "other"});
  EXPECT_EQ(args.Int("value", 0), 50);
  EXPECT_THROW(args.Int("value", 0, 10), BadRequest);
  EXPECT_THROW(args.Int("other"), BadRequest);
  // "ab" is no number, so it fails in ParseDecimal before any bound is compared.
  EXPECT_THROW(args.Int("name"), BadRequest);
  EXPECT_EQ(args.Text("name"), "ab");
  EXPECT_THROW(args.Text("name", 1), BadRequest);
  EXPECT_TRUE(args.Has("free"));
  EXPECT_FALSE(args.Has("other"));
}

TEST(IsUtf8, TakesWellFormedTextOnly) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  };
  // The samples hold no control characters: PercentDecode refuses those although IsUtf8 accepts
  // them, so the two checks in the loop would disagree. In the last row the literal is split
  // because "\xC3A" would be read as one longer hexadecimal escape.
  const Case cases[] = {
      {"ASCII", "Ann 42", true},
      {"two-byte letters", "J\xC3\xBCrgen", true},
      {"a three-byte letter", "\xE2\x82\xAC", true},
      {"a four-byte letter", "\xF0\x9F\x8E\xB1", true},
      {"the last code point", "\xF4\x8F\xBF\xBF", true},
      {"the byte 0xFF", "Ann\xFF", false},
      {"a lone continuation byte", "\x80", false},
      {"a cut sequence", "\xE2\x82", false},
      {"an overlong slash", "\xC0\xAF", false},
      {"an overlong three-byte form", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a lead byte without its continuation", "\xC3" "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.text), c.ok) << c.what;
    // Whatever reaches the server escaped is held to the same rule.
    std::string escaped;
    // The bytes are taken as unsigned so that 0xFF prints as "%FF"; a negative char would be
    // widened to more digits than `hex` has room for. Its four bytes are the percent sign, two
    // digits and the terminating null.
    for (unsigned char b : c.text) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", b);
      escaped += hex;
    }
    EXPECT_EQ(PercentDecode(escaped).has_value(), c.ok) << c.what;
  }
}

TEST(ParseDecimal, WholeNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // 10000000000 does not fit in 32 bits, so that row shows the result is really 64 bits wide.
  const Case cases[] = {{"0", 0},        {"-1", -1},          {"10000000000", 10000000000}, {"", std::nullopt},
                        {"+1", std::nullopt}, {"1.5", std::nullopt}, {" 1", std::nullopt},      {"1a", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace pool::poolserver
