#pragma once
// The entries of a list such as PATH ("/bin:/usr/bin"), empty ones included.

#include <string_view>
#include <vector>

namespace vl_platform::detail {

inline std::vector<std::string_view> split_list(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(sep);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace vl_platform::detail
