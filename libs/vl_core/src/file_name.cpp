#include "vl_core/file_name.h"

#include "vl_core/unicode.h"

namespace vl {

std::string sanitize_file_name(std::string_view text, const FileNameRule& rule) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (rule.dropped.find(c) == std::string_view::npos) kept += c;
  const std::string_view trimmed = unicode::trim(kept);
  if (trimmed.empty()) return std::string(rule.when_empty);
  return std::string(unicode::take_scalars(trimmed, 100));
}

}  // namespace vl
