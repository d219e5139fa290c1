/*
 * Fixes the exact code points that shaping must produce, and checks that reading them back
 * restores the letters. Expected display strings are written in drawing order, left to right, so
 * an Arabic word starts with its last letter. The UTF conversions are tested here too, with valid
 * text of each encoded length and with broken bytes.
 */
#include "engine/text/rtl_text.h"

#include <gtest/gtest.h>

#include "engine/text/utf.h"

namespace pool::text {
namespace {

struct ShapeCase { const char* what; std::u32string logical; std::u32string display; };

const ShapeCase kShapes[] = {
    {"one letter stands isolated", U"\u0633", U"\uFEB1"},
    {"two letters join, shown right to left", U"\u0633\u0644", U"\uFEDE\uFEB3"},
    {"three letters: initial, medial, final", U"\u0633\u0644\u0645", U"\uFEE2\uFEE0\uFEB3"},
    {"lam and alef become one ligature", U"\u0644\u0627", U"\uFEFB"},
    {"a ligature inside a word takes its final form", U"\u0628\u0644\u0627\u062F", U"\uFEA9\uFEFC\uFE91"},
    {"diacritics are left out", U"\u0633\u064E\u0644\u0645", U"\uFEE2\uFEE0\uFEB3"},
    {"a letter that joins only before it breaks the word", U"\u062F\u0633", U"\uFEB1\uFEA9"},
    {"Latin text stays as it is", U"Hello, world (1)", U"Hello, world (1)"},
    {"empty text stays empty", U"", U""},
};

TEST(ReshapeRtl, JoinsArabicIntoPresentationFormsInVisualOrder) {
  for (const ShapeCase& c : kShapes) EXPECT_EQ(ReshapeRtl(std::u32string_view(c.logical)), c.display) << c.what;
}

TEST(ReshapeRtl, DigitsStayWesternAndInReadingOrder) {
  // The paragraph runs right to left, so the number lands left of the word, but its digits keep
  // their own order: 12, not 21.
  const std::u32string shown = ReshapeRtl(std::u32string_view(U"\u0633\u0644\u0645 12"));
  EXPECT_NE(shown.find(U"12"), std::u32string::npos);
  for (char32_t c : shown) EXPECT_FALSE(c >= 0x0660 && c <= 0x0669) << "an Arabic-Indic digit appeared";
  EXPECT_EQ(shown, U"12 \uFEE2\uFEE0\uFEB3");
}

TEST(ReshapeRtl, Utf8FormMatchesAndLeavesOtherTextByteForByte) {
  EXPECT_EQ(ReshapeRtl(std::string_view("\xD8\xB3\xD9\x84\xD9\x85")), Utf32ToUtf8(U"\uFEE2\uFEE0\uFEB3"));
  // U+00E9 is two bytes in UTF-8, and both must come through untouched.
  EXPECT_EQ(ReshapeRtl(std::string_view("Player_01 \xC3\xA9")), "Player_01 \xC3\xA9");
}

TEST(HasRtl, FindsRightToLeftLettersOnly) {
  EXPECT_TRUE(HasRtl(U"abc \u0633"));
  EXPECT_TRUE(HasRtl(U"\u05D0"));  // Hebrew alef
  EXPECT_FALSE(HasRtl(U"abc 123"));
  EXPECT_FALSE(HasRtl(U"\u0661\u0662"));  // Arabic-Indic digits are not letters
}

TEST(VisualToLogical, UndoesTheShapingOfOneDirectionLines) {
  const std::u32string words[] = {U"\u0633\u0644\u0645", U"\u0628\u0644\u0627\u062F", U"\u0644\u0627", U"\u062F\u0633"};
  for (const std::u32string& word : words) {
    // The words carry no diacritics, because shaping drops those and nothing could bring them
    // back. The second word has four letters, shows as three characters because of its ligature,
    // and must return as four.
    EXPECT_EQ(VisualToLogical(ReshapeRtl(std::u32string_view(word)), true), word);
  }
  EXPECT_EQ(VisualToLogical(U"plain text", false), U"plain text");
}

TEST(Utf, RoundTripsAndReplacesBrokenBytes) {
  // The characters take one, two, three and four bytes, so each branch of the encoder and decoder
  // is used.
  const std::string mixed = "a\xD8\xB3\xE2\x82\xAC\xF0\x9F\x8E\xB1";  // a, seen, euro sign, pool ball
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(mixed)), mixed);
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(mixed)), mixed);
  EXPECT_EQ(Utf16Length(mixed), 5u);  // the ball takes two 16-bit units
  // The literal is split because a hex escape would otherwise take the b as another digit.
  EXPECT_EQ(Utf8ToUtf32("a\xFF" "b"), U"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf32("\xE2\x82"), U"\uFFFD");         // cut short at the end
  // Both bytes are read before the value 2F is refused as too small for two bytes, hence one
  // replacement and not two.
  EXPECT_EQ(Utf8ToUtf32("\xC0\xAF"), U"\uFFFD");         // overlong form
  EXPECT_EQ(Utf8ToUtf32("\xED\xA0\x80"), U"\uFFFD");     // a surrogate half
}

}  // namespace
}  // namespace pool::text
