/*
 * Classifies characters by inclusive code point ranges and, for letters beyond ASCII, by ICU's
 * Alphabetic property.
 */
#include "text/script_classes.h"

#include <unicode/uchar.h>

#include "vl_core/unicode.h"

namespace vl_render::text {
namespace {

struct Range {
  char32_t lo, hi;
};
constexpr Range kCjk[] = {{0x3000, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
                          {0xF900, 0xFAFF}, {0xFF00, 0xFF60}};
constexpr Range kRightToLeft[] = {{0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}};

template <std::size_t N>
bool in(const Range (&ranges)[N], char32_t c) {
  for (const Range& r : ranges) {
    if (c >= r.lo && c <= r.hi) return true;
  }
  return false;
}

bool is_letter(char32_t c) {
  // ASCII is settled here without a call into ICU.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

}  // namespace

bool is_cjk(char32_t c) { return in(kCjk, c); }

bool is_right_to_left(const std::vector<std::string_view>& words) {
  for (std::string_view word : words) {
    for (std::size_t pos = 0; pos < word.size();) {
      const char32_t c = vl::unicode::next_scalar(word, pos);
      // The first letter ends the search whatever follows: digits before a Hebrew word are passed
      // over and the result is true, but one Latin letter before it makes the result false.
      if (is_letter(c)) return in(kRightToLeft, c);
    }
  }
  return false;
}

}  // namespace vl_render::text
