#pragma once
// Splitting text into words at Unicode white space.

#include <string_view>
#include <vector>

namespace vl::unicode {

// The pieces of `text` between runs of White_Space characters (space, tab, line breaks, NBSP,
// U+3000...), none empty, as views into `text`. Invalid UTF-8 bytes belong to the pieces.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace vl::unicode
