#pragma once
// Character classes the layouts decide by.
#include <string>
#include <string_view>
#include <vector>

namespace vl_render::text {

// The CJK characters between which words need no space.
bool is_cjk(char32_t c);
// The first letter (an ASCII letter, or from U+00AA on a character with the Alphabetic
// property) of the words decides: right-to-left when it is Hebrew, Arabic or of their
// presentation forms. No letter at all reads left to right.
bool is_right_to_left(const std::vector<std::string_view>& words);

}  // namespace vl_render::text
