#pragma once
// Comparisons for texts whose rules are ASCII-only (file extensions, HTTP header names, hex
// digests): letters outside ASCII keep their case.

#include <string_view>

namespace vl {

// True when `a` and `b` are equal with the ASCII letters A-Z taken as a-z.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace vl
