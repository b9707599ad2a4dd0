/*
 * Makes a text usable as a file name by dropping special characters, trimming and limiting its
 * length.
 */
#include "vl_session/create/project_names.h"

#include "vl_core/unicode.h"

namespace vl_session::create {

std::string sanitize_file_name(std::string_view text) {
  constexpr std::string_view kDropped = "\"'*./<>?\\`|";
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (kDropped.find(c) == std::string_view::npos) kept += c;
  // Trimming follows the dropping, so "* /" ends up empty and becomes "Recording".
  const std::string_view trimmed = vl::unicode::trim(kept);
  if (trimmed.empty()) return "Recording";
  return std::string(vl::unicode::take_scalars(trimmed, 100));
}

}  // namespace vl_session::create
