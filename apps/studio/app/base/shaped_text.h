#pragma once
// Labels for text in any language: ordinary text is an ordinary label; text with a letter of
// the joining, reordering or right-to-left scripts is shaped and rasterised by the compositor's
// text engine once, uploaded, and shown as a picture from then on.

#include "ui/context.h"
#include "ui/textures.h"
#include "vl_render/text/layouts.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vorelle::base {

// A letter in U+0590-0DFF, U+0E00-0FFF, U+1000-109F or U+FB1D-FEFF.
bool needs_shaping(std::string_view text);
// The first strong letter (an ASCII letter, or an alphabetic character above U+00A9) is
// Hebrew or Arabic.
bool starts_right_to_left(std::string_view text);

struct ShapedKey {
  std::string text;
  std::uint32_t width_px = 0, size_tenths = 0;
  std::uint32_t color = 0;
  auto operator<=>(const ShapedKey&) const = default;
};
// Points to the key's pixel numbers: negative gives 0, too large the largest.
std::uint32_t key_number(double v);

// The words of `text` with their line numbers: lines end at line feeds (a carriage return before
// one is dropped), words are split at Unicode white space; an empty line yields no word but is
// counted. Each word has opacity 1 and no blur.
std::vector<vl_render::text::TextWord> words_by_line(std::string_view text);

// The engine's request: lines numbered from 0, words split at white space, the colour
// unpremultiplied, aligned right for right-to-left text.
vl_render::text::TextBlock shaped_request(std::string_view text, std::uint32_t premultiplied_color, float size_px,
                                          float max_width_px);

// The uploaded pictures, one per key, for the program's life.
struct ShapedTextCache {
  std::map<ShapedKey, ui::Texture> pictures;
  int renders = 0;  // how many times the engine was asked
};

// A shaped text's picture at its size, with the plain text as its hover text.
void shaped_text_image(const ui::Texture& texture, ui::Vec2 size, std::string_view text);

// Draws `text` at the cursor of the current window, at 14 points.
void shaped_text(ui::TextureStore* textures, ShapedTextCache& cache, std::string_view text, std::uint32_t color);

}  // namespace vorelle::base
