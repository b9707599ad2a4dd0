#pragma once
// The last scalar value of a UTF-8 text, for the checks that look at how a word ends.

#include "vl_core/unicode.h"

#include <cstddef>
#include <string_view>

namespace vl_engine {

// Where the last scalar value of a non-empty text begins: back over its continuation bytes.
inline std::size_t last_scalar_start(std::string_view text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

// The last scalar value of a non-empty text (U+FFFD for an invalid sequence).
inline char32_t last_scalar(std::string_view text) {
  std::size_t pos = last_scalar_start(text);
  return vl::unicode::next_scalar(text, pos);
}

}  // namespace vl_engine
