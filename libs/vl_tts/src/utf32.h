#pragma once
// Conversions between UTF-8 text and lists of code points, for rules that count characters.

#include <string>
#include <string_view>

#include "vl_core/unicode.h"

namespace vl_tts {

inline std::u32string to_chars(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(vl::unicode::next_scalar(text, pos));
  return out;
}

inline std::string chars_to_string(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) vl::unicode::append_utf8(out, c);
  return out;
}

inline std::string char_to_string(char32_t c) {
  std::string out;
  vl::unicode::append_utf8(out, c);
  return out;
}

}  // namespace vl_tts
