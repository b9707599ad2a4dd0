#pragma once
// Case rules for texts that are ASCII-only (file extensions, HTTP header names, hex
// digests): letters outside ASCII keep their case.

#include <string>
#include <string_view>

namespace vl {

// True when `a` and `b` are equal with the ASCII letters A-Z taken as a-z.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
// `text` with the ASCII letters A-Z turned to a-z; every other byte is kept.
std::string ascii_lower(std::string_view text);

}  // namespace vl
