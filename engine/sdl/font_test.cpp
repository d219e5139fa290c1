/*
 * Checks UTF-8 decoding, font loading, line layout and drawing. The decoding test is a plain table
 * of cases, while the others share a fixture that loads the regular DejaVu Sans face, so they need
 * that font installed. Layout expectations are built from measured widths instead of fixed pixel
 * numbers.
 */
#include "engine/sdl/font.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(DecodeUtf8, ReadsEveryLengthAndReplacesBadBytes) {
  // A literal is split where a letter follows a hex escape, since 'a' would otherwise be read as
  // another hex digit. A bad sequence yields one replacement per skipped byte: E2 82 x gives two
  // and then x itself.
  struct Case {
    std::string text;
    std::vector<uint32_t> want;
  } cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9", {0xE9}},                       // é
      {"\xD8\xA7\xD9\x84", {0x627, 0x644}},       // Arabic alef, lam
      {"\xEF\xBB\xB5", {0xFEF5}},                 // a presentation form
      {"\xF0\x9F\x8E\xB1", {0x1F3B1}},            // four bytes
      {"\xFF" "a", {0xFFFD, 'a'}},                // not a lead byte
      {"\xC3", {0xFFFD}},                         // cut short
      {"\xE2\x82" "x", {0xFFFD, 0xFFFD, 'x'}},    // cut short before an ASCII byte
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // a surrogate
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.want) << c.text;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Load(Font::DefaultPath());
    // A fatal assertion in SetUp keeps the test body from running with a null font.
    ASSERT_NE(font, nullptr) << "fonts-dejavu-core is missing";
  }
  std::unique_ptr<Font> font;
};

TEST_F(FontTest, MissingFileGivesNoFont) { EXPECT_EQ(Font::Load("/no/such/font.ttf"), nullptr); }

TEST_F(FontTest, HasLatinAndShapedArabicGlyphs) {
  EXPECT_TRUE(font->HasGlyph('A'));
  EXPECT_TRUE(font->HasGlyph(0xFEF5));  // lam-alef ligature, as the shaper hands it over
  EXPECT_TRUE(font->HasGlyph(0xFE8D));
  const Glyph& g = font->GetGlyph('W', 32);
  EXPECT_GT(g.width, 10);
  EXPECT_GT(g.advance, 10);
}

TEST_F(FontTest, WrapsWordsAtTheWidthAndBreaksAtNewlines) {
  float one_line = font->PreferredWidth("play the game", 20);
  TextLayout wide = font->Layout("play the game", 20, one_line + 1);
  EXPECT_EQ(wide.lines.size(), 1u);
  // The extra pixel leaves room for "play the" but not for the next word.
  TextLayout narrow = font->Layout("play the game", 20, font->PreferredWidth("play the", 20) + 1);
  // Fatal on failure, because the next checks index the second line.
  ASSERT_EQ(narrow.lines.size(), 2u);
  EXPECT_EQ(narrow.lines[1].glyphs.size(), 4u);  // "game" starts the second line
  EXPECT_FLOAT_EQ(narrow.lines[1].glyphs[0].x, 0);
  TextLayout broken = font->Layout("a\nb\nc", 20);
  EXPECT_EQ(broken.lines.size(), 3u);
  EXPECT_NEAR(broken.Height(), 3 * font->LineHeight(20), 1e-3);
  // One word longer than the width breaks where it overflows.
  TextLayout word = font->Layout("abcdefghij", 20, font->PreferredWidth("abcd", 20) + 1);
  EXPECT_GT(word.lines.size(), 1u);
  // Each broken piece must respect the limit as well.
  for (const TextLine& l : word.lines) EXPECT_LE(l.width, font->PreferredWidth("abcd", 20) + 1);
}

TEST_F(FontTest, PreferredWidthGrowsWithTextAndSize) {
  EXPECT_EQ(font->PreferredWidth("", 20), 0);
  EXPECT_LT(font->PreferredWidth("ab", 20), font->PreferredWidth("abc", 20));
  // Widths scale with the size, so doubling it should double the width within a small tolerance.
  EXPECT_NEAR(font->PreferredWidth("abc", 40), 2 * font->PreferredWidth("abc", 20), 2.0);
}

TEST_F(FontTest, DrawsInkInsideItsBox) {
  // White paper and black ink let one channel tell ink from background.
  Bitmap img(100, 40, {255, 255, 255, 255});
  font->Draw(img, "88", 10, 5, 24, {0, 0, 0, 255});
  int dark = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y).r < 128) {
        ++dark;
        // The lower limit allows 4 pixels beyond the 24-pixel text height.
        if (x < 10 || y < 5 || y > 5 + 24 + 4) ++outside;
      }
  EXPECT_GT(dark, 50);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace pool
