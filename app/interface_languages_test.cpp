/*
 * Checks that no language name can be found inside another one, and that bands, canton and disc
 * land where the flag description puts them. Single pixels are read through a helper that also
 * checks their alpha, so each colour sample tests opacity as well.
 */
#include "app/interface_languages.h"

#include <gtest/gtest.h>

#include <string>

namespace pool {
namespace {

TEST(InterfaceLanguages, EachRowNamesExactlyOneLanguage) {
  const auto& all = InterfaceLanguages();
  ASSERT_EQ(all.size(), 14u);
  EXPECT_EQ(all.front().name, "English (United States)") << "the first-run language leads the list";
  // The screen ticks every row whose name holds the current one: no name may hold another.
  for (const auto& a : all) {
    // Each pair is tried both ways round, and a row is skipped only against itself, by address, so
    // two rows with the same name would fail too.
    for (const auto& b : all) {
      if (&a != &b) {
        EXPECT_EQ(std::string(a.name).find(b.name), std::string::npos) << a.name << " / " << b.name;
      }
    }
  }
}

struct Pixel {
  int x, y;
  FlagColor c;
};

FlagColor At(const std::vector<uint8_t>& p, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  EXPECT_EQ(p[i + 3], 255);
  return {p[i], p[i + 1], p[i + 2]};
}

bool Same(FlagColor a, FlagColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(InterfaceLanguages, FlagsAreDrawnFromTheirBandsDiscsAndCantons) {
  constexpr int w = 48, h = 32;
  FlagDesign threeColumns;
  threeColumns.verticalBands = true;
  threeColumns.bands = {{0, 0, 255}, {255, 255, 255}, {255, 0, 0}};
  std::vector<uint8_t> p = FlagPixels(threeColumns, w, h);
  ASSERT_EQ(p.size(), static_cast<size_t>(w * h * 4));
  EXPECT_TRUE(Same(At(p, w, 0, 16), {0, 0, 255}));
  EXPECT_TRUE(Same(At(p, w, 24, 16), {255, 255, 255}));
  EXPECT_TRUE(Same(At(p, w, 47, 16), {255, 0, 0}));

  FlagDesign rows;
  // Each layer has a colour of its own, so a sample tells which layer was painted last at that
  // pixel.
  rows.bands = {{1, 1, 1}, {2, 2, 2}};
  rows.canton = true;
  rows.cantonColor = {9, 9, 9};
  rows.disc = true;
  rows.discTop = {7, 0, 0};
  rows.discBottom = {0, 0, 7};
  p = FlagPixels(rows, w, h);
  EXPECT_TRUE(Same(At(p, w, 2, 2), {9, 9, 9})) << "the canton, top left";
  EXPECT_TRUE(Same(At(p, w, 40, 2), {1, 1, 1})) << "the top band";
  EXPECT_TRUE(Same(At(p, w, 40, 30), {2, 2, 2})) << "the bottom band";
  // Column 24 is the first one right of the canton; the pixel lies 3.5 above the centre, well
  // inside the radius of 9.6.
  EXPECT_TRUE(Same(At(p, w, 24, 12), {7, 0, 0})) << "the disc's top half";
  EXPECT_TRUE(Same(At(p, w, 24, 20), {0, 0, 7})) << "the disc's bottom half";
  EXPECT_TRUE(FlagPixels(rows, 0, 10).empty());
}

}  // namespace
}  // namespace pool
