/*
 * Strips the listed characters, trims, then cuts to 100 scalars: " a/b: c " becomes "ab c". The
 * stripped characters are ASCII, so UTF-8 sequences stay whole.
 */
#include "vl_project/sanitize_name.h"

#include "vl_core/unicode.h"

namespace vl_project {

std::string sanitize_name(std::string_view text) {
  constexpr std::string_view kDropped = "?/\\*\"'`<>|:";
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (kDropped.find(c) == std::string_view::npos) kept += c;
  return std::string(vl::unicode::take_scalars(vl::unicode::trim(kept), 100));
}

}  // namespace vl_project
