#pragma once
// The bytes of the built-in font files, linked into the program.
#include <array>
#include <cstdint>
#include <span>

#include "vl_render/text/fonts.h"

namespace vl_render::text {

using FontBytes = std::span<const std::uint8_t>;

struct KindFontData {
  std::array<FontBytes, 3> subsets;  // Latin, Latin Extended, Cyrillic
};

// Empty spans when the library was built without the fonts.
KindFontData builtin_font_data(FontKind kind);
FontBytes builtin_keyboard_symbols();

}  // namespace vl_render::text
