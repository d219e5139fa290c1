#pragma once
// The rewards' sentences by language. A language is recognised by a substring
// of the language name, tested in table order, and the last match wins.

#include <string>
#include <string_view>

namespace pool {

/// The wheel's wins-left line; " " for a language outside the table.
std::string winLeftText(std::string_view language, int wins);
/// The offer popup's price line around the store's price text; " " outside the table.
std::string mDynamicLanguageText(std::string_view language, std::string_view price);

}  // namespace pool
