/*
 * Cuts text at each newline into views of the caller's bytes: "a\n" gives "a" and "".
 */
#include "vl_core/split_lines.h"

namespace vl {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string_view::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));
  return lines;
}

}  // namespace vl
