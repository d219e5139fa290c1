#pragma once
// The interface languages the settings screen offers: each one's name as the
// localisation stores it under "I2 Language", the name the list shows, and
// its flag, drawn from a few colour bands so that no picture files are needed.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pool {

/// An opaque RGB colour of a flag.
struct FlagColor {
  uint8_t r = 0, g = 0, b = 0;
};

/// A flag as equal bands, with an optional disc in the middle (its top and
/// bottom halves may differ) and an optional canton (the top-left quarter).
struct FlagDesign {
  bool verticalBands = false;  ///< bands run left to right; else top to bottom
  std::vector<FlagColor> bands;
  bool disc = false;
  FlagColor discTop, discBottom;
  bool canton = false;
  FlagColor cantonColor;
};

struct InterfaceLanguage {
  /// The localisation's own name for the language ("English (United States)").
  std::string_view name;
  /// What the language list shows.
  std::string_view shownName;
  /// The sprite name of its flag picture.
  std::string_view flagSprite;
  FlagDesign flag;
};

/// The languages of the settings screen's list, in list order.
const std::vector<InterfaceLanguage>& InterfaceLanguages();

/// The flag as RGBA pixels, `width` x `height`, rows from the top.
std::vector<uint8_t> FlagPixels(const FlagDesign& flag, int width, int height);

/// Every language's flag picture (48 x 32), for the window to add as sprites
/// under their names.
void ForEachFlagPicture(
    const std::function<void(std::string_view sprite, int width, int height, const std::vector<uint8_t>& rgba)>& add);

}  // namespace pool
