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
  // Blends (red, green, blue, 1) at coverage `a` over the pixel at `i`: per channel
  // (1 - a) x d + a x c x 255, rounded to the nearest integer and clamped to 0..255.
  void blend(std::size_t i, const Rgb& color, float a) {
    std::uint8_t* p = rgba.data() + i * 4;
    p[0] = blend_channel(p[0], color[0], a);
    p[1] = blend_channel(p[1], color[1], a);
    p[2] = blend_channel(p[2], color[2], a);
    p[3] = blend_channel(p[3], 1.0f, a);
  }
  TextImage into_image() &&;

 private:
  static std::uint8_t blend_channel(std::uint8_t d, float c, float a) {
    const float v = (1.0f - a) * static_cast<float>(d) + a * c * 255.0f;
    if (!(v > 0)) return 0;
    return v >= 255.0f ? 255 : static_cast<std::uint8_t>(v + 0.5f);  // halves round up
  }
};

// Draws one line of text with its pen at (x, baseline y); blur widens and softens the glyphs.
// Nothing is drawn at opacity 0 or less.
void draw_text(Canvas& canvas, const FontSet& set, std::string_view text, float x, float y,
               const Rgba& color, float opacity, float blur);
void draw_shaped(Canvas& canvas, const FontSet& set, const ShapedText& shaped, float x, float y,
                 const Rgba& color, float opacity, float blur);

}  // namespace vl_render::text
