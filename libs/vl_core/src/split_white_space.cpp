/*
 * Splits text at Unicode white space into views of the caller's bytes.
 */
#include "vl_core/split_white_space.h"

#include "vl_core/unicode.h"

namespace vl::unicode {

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0, start = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    if (is_white_space(next_scalar(text, pos))) {
      // A second white space in a row finds at equal to start, so no empty piece is made.
      if (at > start) pieces.push_back(text.substr(start, at - start));
      start = pos;
    }
  }
  if (text.size() > start) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace vl::unicode
