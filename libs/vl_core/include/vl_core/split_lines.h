#pragma once
// Splitting text into its lines at '\n'.

#include <string_view>
#include <vector>

namespace vl {

// The pieces of `text` between '\n' characters, as views into `text`: always one more than the
// number of '\n', so "" is one empty line and "a\n" is "a" then "". A '\r' stays in its line.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace vl
