#pragma once
// Conversions between the UTF-8 text the UI holds and the code points and
// 16-bit units the text shaping and the input fields count in. Invalid UTF-8
// bytes become U+FFFD; nothing throws.

#include <string>
#include <string_view>

namespace pool::text {

std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf32ToUtf16(std::u32string_view text);
std::u32string Utf16ToUtf32(std::u16string_view text);

/// Length of the text in 16-bit units, as an input field counts it.
size_t Utf16Length(std::string_view utf8);

}  // namespace pool::text
