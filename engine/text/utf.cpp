/*
 * Converts text between UTF-8, UTF-16 and UTF-32, with UTF-32 as the middle step between the other
 * two. Anything that is not a valid code point, be it a broken byte sequence, a lone surrogate or
 * a value above 10FFFF, becomes U+FFFD, so bad input never stops a conversion.
 */
#include "engine/text/utf.h"

namespace pool::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The length follows from the value: U+0633 is below 800, so it becomes D8 (C0 with the top bits
// 18) and B3 (80 with the low bits 33).
void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out;
  // Each code point or replacement uses up at least one byte, so this is an upper bound.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes. C0 AF decodes to 2F, below 80, and is refused
    // as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      // A continuation byte without a lead, or a byte from F8 up, is replaced on its own.
      out += kReplacement;
      ++i;
      continue;
    }
    // Starts past the lead byte, so even a sequence that breaks at once moves the loop on. In E2
    // 41 it stops at 41, which is then read as a plain A.
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    }
    if (!ok || c < minimum || c > 0x10FFFF || IsSurrogate(c)) {
      // Skip what was read; a broken sequence restarts at the byte that broke it.
      out += kReplacement;
      i = j;
      continue;
    }
    out += c;
    i = j;
  }
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::u16string Utf32ToUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // U+1F3B1 leaves F3B1, whose upper bits 3C give D83C and lower ten bits 3B1 give DFB1.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
  }
  return out;
}

std::u32string Utf16ToUtf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // The bound is tested before the next unit is read; a high half at the very end falls through
    // to the replacement.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (IsSurrogate(c)) {
      out += kReplacement;  // a lone half of a pair
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) { return Utf32ToUtf16(Utf8ToUtf32(utf8)); }
std::string Utf16ToUtf8(std::u16string_view text) { return Utf32ToUtf8(Utf16ToUtf32(text)); }
// Counts by converting the whole text, so a character above FFFF counts as two and a broken
// sequence as one.
size_t Utf16Length(std::string_view utf8) { return Utf8ToUtf16(utf8).size(); }

}  // namespace pool::text
