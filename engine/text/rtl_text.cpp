/*
 * Turns logical-order text into the joined, visually ordered form a label draws, and back again.
 * On the way out marks are dropped first, then one fribidi call joins the letters and reorders the
 * line. On the way back the order is undone first, and each presentation form is then looked up in
 * a table made by running the same shaper over the Arabic letters. Text without a strong
 * right-to-left character passes through both ways unchanged.
 */
#include "engine/text/rtl_text.h"

#include <fribidi/fribidi.h>

#include <unordered_map>
#include <vector>

#include "engine/text/utf.h"

namespace pool::text {

namespace {

constexpr char32_t kTatweel = 0x0640;
constexpr char32_t kLam = 0x0644;

// Harakat and the other marks the display leaves out.
bool IsDiacritic(char32_t c) {
  // FE70 to FE7F holds presentation forms of the marks; FE75 is an unassigned code inside that
  // block.
  return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0xFE70 && c <= 0xFE7F && c != 0xFE75);
}

std::vector<FriBidiChar> ToFribidi(std::u32string_view text) {
  std::vector<FriBidiChar> out;
  out.reserve(text.size());
  for (char32_t c : text) out.push_back(static_cast<FriBidiChar>(c));
  return out;
}

// Arabic shaping of a logical-order run laid out right to left; no reordering.
std::vector<FriBidiChar> ShapeInLogicalOrder(std::vector<FriBidiChar> str) {
  const FriBidiStrIndex len = static_cast<FriBidiStrIndex>(str.size());
  std::vector<FriBidiCharType> types(str.size());
  // Level 1 is odd, which means right to left, so the joining step sees one Arabic run without any
  // paragraph analysis.
  std::vector<FriBidiLevel> levels(str.size(), 1);
  std::vector<FriBidiArabicProp> props(str.size());
  fribidi_get_bidi_types(str.data(), len, types.data());
  fribidi_get_joining_types(str.data(), len, props.data());
  fribidi_join_arabic(types.data(), len, levels.data(), props.data());
  fribidi_shape_arabic(FRIBIDI_FLAGS_ARABIC, levels.data(), len, props.data(), str.data());
  return str;
}

// Presentation form -> letter, built once from the shaper itself so that the
// two directions can never disagree.
const std::unordered_map<char32_t, std::u32string>& Unshaping() {
  // Filled on the first call and shared afterwards; the language makes this initialisation run
  // once even with several threads.
  static const std::unordered_map<char32_t, std::u32string> table = [] {
    std::unordered_map<char32_t, std::u32string> map;
    for (char32_t c = 0x0620; c <= 0x06FF; ++c) {
      if (c == kTatweel) continue;
      // Tatweel joins on both sides, so these neighbours force the isolated, final, initial and
      // medial form in turn. For seen (0633) they give FEB1, FEB2, FEB3 and FEB4.
      const std::vector<std::vector<FriBidiChar>> contexts = {
          {c}, {kTatweel, c}, {c, kTatweel}, {kTatweel, c, kTatweel}};
      for (const auto& context : contexts) {
        const size_t at = context[0] == kTatweel ? 1 : 0;
        const char32_t form = ShapeInLogicalOrder(context)[at];
        // A character the shaper leaves alone needs no entry, and emplace keeps the first letter
        // found when a form turns up again.
        if (form != c) map.emplace(form, std::u32string(1, c));
      }
    }
    // The mandatory lam-alef ligatures, isolated and final.
    const std::pair<char32_t, char32_t> ligatures[] = {
        {0xFEF5, 0x0622}, {0xFEF6, 0x0622}, {0xFEF7, 0x0623}, {0xFEF8, 0x0623},
        {0xFEF9, 0x0625}, {0xFEFA, 0x0625}, {0xFEFB, 0x0627}, {0xFEFC, 0x0627}};
    // The contexts above hold a single letter each, so they cannot yield a ligature. One form
    // opens into two letters here: FEFC becomes 0644 0627.
    for (const auto& [ligature, alef] : ligatures) map[ligature] = std::u32string{kLam, alef};
    return map;
  }();
  return table;
}

std::u32string Reorder(std::u32string_view text, FriBidiParType direction) {
  std::vector<FriBidiChar> str = ToFribidi(text);
  std::vector<FriBidiChar> visual(str.size() + 1);
  if (str.empty()) return {};
  // The direction is passed by address because the library writes the resolved one back. The null
  // arguments are the position maps and levels, which are not needed.
  const FriBidiLevel result = fribidi_log2vis(str.data(), static_cast<FriBidiStrIndex>(str.size()), &direction,
                                              visual.data(), nullptr, nullptr, nullptr);
  if (result == 0) return std::u32string(text);  // the library could not allocate: show the text as it is
  std::u32string out;
  out.reserve(str.size());
  // Lam and alef go in as two characters and come back as one ligature and one filler, so the
  // result can be shorter than the input.
  for (size_t i = 0; i < str.size(); ++i) {
    // A ligature leaves a zero-width filler where its second letter was.
    if (visual[i] != FRIBIDI_CHAR_FILL) out += static_cast<char32_t>(visual[i]);
  }
  return out;
}

}  // namespace

// The bidi class decides, not a code range: Hebrew counts, while the digit U+0661 is a weak number
// and does not. Presentation forms are strong right-to-left characters as well, so already shaped
// text is also found, which VisualToLogical relies on.
bool HasRtl(std::u32string_view text) {
  for (char32_t c : text) {
    if (FRIBIDI_IS_RTL(fribidi_get_bidi_type(static_cast<FriBidiChar>(c))) &&
        FRIBIDI_IS_STRONG(fribidi_get_bidi_type(static_cast<FriBidiChar>(c))))
      return true;
  }
  return false;
}

std::u32string ReshapeRtl(std::u32string_view logical) {
  if (!HasRtl(logical)) return std::u32string(logical);
  std::u32string bare;
  bare.reserve(logical.size());
  for (char32_t c : logical)
    if (!IsDiacritic(c)) bare += c;
  // The neutral direction lets the first strong character choose the paragraph: a line that starts
  // with Latin stays left to right even with Arabic inside.
  return Reorder(bare, FRIBIDI_PAR_ON);
}

std::string ReshapeRtl(std::string_view logicalUtf8) {
  const std::u32string logical = Utf8ToUtf32(logicalUtf8);
  // Returning the input itself keeps its bytes; a trip through UTF-32 would turn invalid ones into
  // U+FFFD.
  if (!HasRtl(logical)) return std::string(logicalUtf8);
  return Utf32ToUtf8(ReshapeRtl(std::u32string_view(logical)));
}

std::u32string VisualToLogical(std::u32string_view visual, bool rtlParagraph) {
  if (!HasRtl(visual)) return std::u32string(visual);
  // Reordering first keeps each ligature in one place; it is then opened into
  // lam followed by alef, which is their logical order.
  std::u32string ordered;
  {
    std::vector<FriBidiChar> str = ToFribidi(visual);
    std::vector<FriBidiCharType> types(str.size());
    std::vector<FriBidiBracketType> brackets(str.size());
    std::vector<FriBidiLevel> levels(str.size());
    const FriBidiStrIndex len = static_cast<FriBidiStrIndex>(str.size());
    // The caller has to give the direction, since in display order the first character of a
    // right-to-left line is its logical end.
    FriBidiParType direction = rtlParagraph ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    // Zero means failure; the text then goes back as shown, still in presentation forms.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction, levels.data()) == 0)
      return std::u32string(visual);
    std::vector<FriBidiStrIndex> map(str.size());
    // The library permutes whatever the map holds, so it must start as 0, 1, 2 and so on. For FEFC
    // FEB3 it ends as 1, 0, which gives FEB3 FEFC and, once opened, 0633 0644 0627.
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
    if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, direction, levels.data(), nullptr,
                             map.data()) == 0)
      return std::u32string(visual);
    for (FriBidiStrIndex index : map) ordered += static_cast<char32_t>(str[static_cast<size_t>(index)]);
  }
  const auto& unshaping = Unshaping();
  std::u32string logical;
  logical.reserve(ordered.size());
  for (char32_t c : ordered) {
    const auto it = unshaping.find(c);
    if (it != unshaping.end()) {
      logical += it->second;
    } else {
      logical += c;
    }
  }
  return logical;
}

}  // namespace pool::text
