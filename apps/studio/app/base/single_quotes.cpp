#include "app/base/single_quotes.h"

#include "vl_core/unicode.h"

namespace vorelle::base {

std::string double_single_quotes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = vl::unicode::next_scalar(text, i);
    const std::string_view piece = text.substr(at, i - at);
    out += piece;
    if (c == U'\'' || (c >= 0x2018 && c <= 0x201B)) out += piece;
  }
  return out;
}

}  // namespace vorelle::base
