#pragma once
// Colours as the compositor draws them: straight (not premultiplied) RGBA in 0..1, in the
// stored (display-encoded) values, never converted to linear light.

#include <optional>
#include <string_view>

namespace vl_render {

struct Color {
  float red = 0;
  float green = 0;
  float blue = 0;
  float alpha = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Reads "#rrggbbaa", "#rrggbb" or "#rgb" (any number of leading "#", surrounding white space
// ignored, digits in either case). Anything else, including four digits, gives nothing.
std::optional<Color> parse_hex_color(std::string_view text);

}  // namespace vl_render
