/*
 * Cuts a child's output into lines and hands each to a callback, without its "\n" and one "\r"
 * before it. An unfinished line waits in `pending` for the next read.
 */
#include "vl_platform/output_lines.h"

#include <cstddef>
#include <string>

namespace vl_platform {

bool read_output_lines(ChildProcess& child, const std::function<bool(std::string_view line)>& line) {
  constexpr std::size_t kBlock = 8192;
  std::byte block[kBlock];
  std::string pending;
  const auto hand = [&](std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return line(text);
  };
  for (;;) {
    auto n = child.read_stdout(block);
    // A read error counts as the end, and a last line without a newline is still handed over.
    if (!n || *n == 0) return pending.empty() || hand(pending);
    pending.append(reinterpret_cast<const char*>(block), *n);
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
      if (!hand(std::string_view(pending).substr(start, nl - start))) return false;
    }
    pending.erase(0, start);
  }
}

}  // namespace vl_platform
