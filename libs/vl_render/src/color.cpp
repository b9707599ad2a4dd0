/*
 * Turns hex colour text into channels from 0 to 1, accepting 3, 6 or 8 digits after leading #
 * signs; another length or a non-hex character gives nullopt.
 */
#include "vl_render/color.h"

#include "vl_core/unicode.h"

namespace vl_render {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> parse_hex_color(std::string_view text) {
  text = vl::unicode::trim(text);
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Digits per channel: 2 for 8 and 6 characters, 1 (doubled) for 3.
  const std::size_t width = text.size() == 8 || text.size() == 6 ? 2 : text.size() == 3 ? 1 : 0;
  if (width == 0) return std::nullopt;
  // Alpha stays 1 unless the text has 8 digits.
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i * width < text.size(); ++i) {
    int value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const int d = hex_digit(text[i * width + k]);
      if (d < 0) return std::nullopt;
      // The high digit comes first: "80" gives 8, then 8 * 16 + 0 = 128.
      value = value * 16 + d;
    }
    if (width == 1) value *= 17;  // "f" stands for "ff"
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace vl_render
