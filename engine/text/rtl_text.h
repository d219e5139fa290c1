#pragma once
// Right-to-left display text for labels that draw their characters left to
// right: Arabic letters are joined into their presentation forms (with the
// mandatory lam-alef ligatures), diacritics are dropped, digits stay Western,
// and the line is put into visual order by the Unicode bidirectional
// algorithm (fribidi). Text without right-to-left letters is left unchanged.

#include <string>
#include <string_view>

namespace pool::text {

/// True when the text holds a right-to-left letter (Arabic, Hebrew, ...).
bool HasRtl(std::u32string_view text);

/// The joined, visual-order display form of logical-order text.
std::u32string ReshapeRtl(std::u32string_view logical);
std::string ReshapeRtl(std::string_view logicalUtf8);

/// Best effort inverse of ReshapeRtl for a field the player edited in place:
/// presentation forms go back to their letters, ligatures to lam and alef,
/// and the visual order back to logical order. Exact for a line of one
/// direction (all Arabic, or no right-to-left letter at all).
std::u32string VisualToLogical(std::u32string_view visual, bool rtlParagraph);

}  // namespace pool::text
