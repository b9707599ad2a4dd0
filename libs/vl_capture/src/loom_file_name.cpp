/*
 * Turns a video title into a usable file name by dropping unwanted characters, trimming blanks and
 * final dots and keeping at most 100 code points; a title with nothing left gets the fallback.
 */
#include "vl_capture/loom_file_name.h"

#include "vl_core/unicode.h"

namespace vl_capture::loom {
namespace {

constexpr std::string_view kDropped = "?/\\*\"'`<>|:";
constexpr std::string_view kFallback = "Loom video";

// The c < 0x80 test must come before the cast: U+013F cut to one byte is 0x3F, a question mark,
// and would be dropped wrongly.
bool dropped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c < 0x80 && kDropped.find(char(c)) != std::string_view::npos);
}

}  // namespace

std::string safe_file_name(const std::optional<std::string_view>& title) {
  if (!title || title->empty()) return std::string(kFallback);
  std::string kept;
  for (std::size_t pos = 0; pos < title->size();) {
    const char32_t c = vl::unicode::next_scalar(*title, pos);
    if (!dropped(c)) vl::unicode::append_utf8(kept, c);
  }
  std::string_view name = vl::unicode::trim(kept);
  while (name.ends_with('.')) name.remove_suffix(1);
  name = vl::unicode::take_scalars(vl::unicode::trim(name), 100);
  return name.empty() ? std::string(kFallback) : std::string(name);
}

}  // namespace vl_capture::loom
