#pragma once
// The image under construction inside one text call, and the drawing of one line onto it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vl_render/text/fonts.h"
#include "vl_render/text/shaping.h"
#include "vl_render/text/text_image.h"

namespace vl_render::text {

struct Canvas {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> rgba;  // premultiplied, all transparent at first
  std::vector<float> mask;         // empty, or one value per pixel: strongest text coverage

  Canvas(std::size_t w, std::size_t h, bool with_mask);
  bool has_mask() const { return !mask.empty(); }
  // Blends (red, green, blue, 1) at coverage `a` over the pixel at `i`.
  void blend(std::size_t i, const Rgb& color, float a);
  TextImage into_image() &&;
};

// Draws one line of text with its pen at (x, baseline y); blur widens and softens the glyphs.
// Nothing is drawn at opacity 0 or less.
void draw_text(Canvas& canvas, const FontSet& set, std::string_view text, float x, float y,
               const Rgba& color, float opacity, float blur);
void draw_shaped(Canvas& canvas, const FontSet& set, const ShapedText& shaped, float x, float y,
                 const Rgba& color, float opacity, float blur);

}  // namespace vl_render::text
