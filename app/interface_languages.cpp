/*
 * Builds the fixed table of interface languages and paints their flags into RGBA buffers. Small
 * helpers put a flag description together from bands, a disc and a canton, and Make sets these
 * into the table, which InterfaceLanguages builds on its first call and then hands out by
 * reference. ForEachFlagPicture walks that table, has FlagPixels paint each flag and passes the
 * pixels to the caller's function.
 */
#include "app/interface_languages.h"

#include <cmath>

namespace pool {

namespace {

constexpr FlagColor kWhite{255, 255, 255}, kRed{206, 17, 38}, kBlue{0, 56, 147}, kGreen{0, 140, 69},
    kYellow{255, 205, 0}, kBlack{20, 20, 20}, kGold{255, 206, 0}, kNavy{10, 49, 97};

FlagDesign Bands(bool vertical, std::vector<FlagColor> bands) {
  FlagDesign f;
  f.verticalBands = vertical;
  f.bands = std::move(bands);
  return f;
}

FlagDesign WithDisc(FlagDesign f, FlagColor top, FlagColor bottom) {
  f.disc = true;
  f.discTop = top;
  f.discBottom = bottom;
  return f;
}

FlagDesign WithCanton(FlagDesign f, FlagColor c) {
  f.canton = true;
  f.cantonColor = c;
  return f;
}

std::vector<InterfaceLanguage> Make() {
  std::vector<FlagColor> stripes;
  // Even indices are red, so the first stripe (0) and the last (12) are both red.
  for (int i = 0; i < 13; ++i) stripes.push_back(i % 2 == 0 ? kRed : kWhite);
  // Bands share the flag equally, so a colour listed twice gives a band of double width: the
  // Spanish row gets red 1/4, yellow 1/2, red 1/4.
  return {
      {"English (United States)", "English", "flag_en", WithCanton(Bands(false, stripes), kNavy)},
      {"German", "German", "flag_de", Bands(false, {kBlack, kRed, kGold})},
      {"French", "French", "flag_fr", Bands(true, {kBlue, kWhite, kRed})},
      {"Italian", "Italian", "flag_it", Bands(true, {kGreen, kWhite, kRed})},
      {"Spanish", "Spanish", "flag_es", Bands(false, {kRed, kYellow, kYellow, kRed})},
      {"Portuguese", "Portuguese", "flag_pt", Bands(true, {kGreen, kRed, kRed})},
      {"Russian", "Russian", "flag_ru", Bands(false, {kWhite, kBlue, kRed})},
      {"Turkish", "Turkish", "flag_tr", WithDisc(Bands(false, {kRed}), kWhite, kWhite)},
      {"Arabic", "Arabic", "flag_ar", WithDisc(Bands(false, {kGreen}), kWhite, kWhite)},
      {"Indonesian", "Indonesian", "flag_id", Bands(false, {kRed, kWhite})},
      {"Thai", "Thai", "flag_th", Bands(false, {kRed, kWhite, kBlue, kBlue, kWhite, kRed})},
      {"Chinese (Simplified)", "Chinese", "flag_zh", WithCanton(Bands(false, {kRed}), kYellow)},
      {"Japanese", "Japanese", "flag_ja", WithDisc(Bands(false, {kWhite}), kRed, kRed)},
      {"Korean", "Korean", "flag_ko", WithDisc(Bands(false, {kWhite}), kRed, kBlue)},
  };
}

}  // namespace

const std::vector<InterfaceLanguage>& InterfaceLanguages() {
  static const std::vector<InterfaceLanguage> languages = Make();  // constant for the run
  return languages;
}

std::vector<uint8_t> FlagPixels(const FlagDesign& flag, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // The fill of 255 is what makes the picture opaque: the loop below writes only the three colour
  // bytes and leaves alpha alone.
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  const size_t n = flag.bands.size();
  const float cx = width * 0.5f, cy = height * 0.5f, radius = height * 0.3f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      FlagColor c = kWhite;
      if (n > 0) {
        // Measured at the pixel's centre: with 48 columns and 3 bands, x = 16 gives 16.5 / 48 * 3
        // = 1.03, so band 1.
        const float along = flag.verticalBands ? (x + 0.5f) / width : (y + 0.5f) / height;
        size_t band = static_cast<size_t>(along * static_cast<float>(n));
        // The clamp keeps the index in range should float rounding bring the product up to n.
        c = flag.bands[band < n ? band : n - 1];
      }
      // The order of painting decides what shows: the canton covers the bands, and the disc covers
      // both.
      if (flag.canton && x < width / 2 && y < height / 2) c = flag.cantonColor;
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      // For 32 rows the radius is 9.6 pixels. With an odd height the middle row has dy = 0 and
      // counts as the bottom half.
      if (flag.disc && dx * dx + dy * dy <= radius * radius) c = dy < 0 ? flag.discTop : flag.discBottom;
      uint8_t* p = &out[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  return out;
}

void ForEachFlagPicture(
    const std::function<void(std::string_view sprite, int width, int height, const std::vector<uint8_t>& rgba)>& add) {
  constexpr int kWidth = 48, kHeight = 32;
  // The pixel buffer is a temporary that ends when the call returns, so a callback that needs it
  // later must copy it.
  for (const InterfaceLanguage& l : InterfaceLanguages())
    add(l.flagSprite, kWidth, kHeight, FlagPixels(l.flag, kWidth, kHeight));
}

}  // namespace pool
