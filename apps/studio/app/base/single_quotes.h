#pragma once
// Text inside a single-quoted PowerShell string.

#include <string>
#include <string_view>

namespace vorelle::base {

// Every single quote doubled, the typographic ones (U+2018 to U+201B) too, which PowerShell
// also reads as quotes.
std::string double_single_quotes(std::string_view text);

}  // namespace vorelle::base
