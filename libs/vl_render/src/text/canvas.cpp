/*
 * Draws a line of text onto an RGBA canvas. The text is shaped, rasterised as coverage into a
 * scratch box cut to the canvas, blurred there if asked, and blended pixel by pixel in the text
 * colour. Clearing and blurring therefore cost only the text's surroundings, not the whole image.
 * The given y is the baseline, so the box starts an ascent above it.
 */
#include "vl_render/text/canvas.h"

#include <algorithm>
#include <cmath>

#include "text/numeric.h"
#include "text/scratch.h"
#include "vl_render/text/raster.h"

namespace vl_render::text {
Canvas::Canvas(std::size_t w, std::size_t h, bool with_mask)
    : width(w), height(h), rgba(w * h * 4, 0), mask(with_mask ? w * h : 0, 0.0f) {}

// Moves the pixels out, so the canvas must not be drawn on afterwards.
TextImage Canvas::into_image() && {
  return {std::move(rgba), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

void draw_shaped(Canvas& canvas, const FontSet& set, const ShapedText& shaped, float x, float y,
                 const Rgba& color, float opacity, float blur) {
  // The negated test also returns on a NaN opacity.
  if (!(opacity > 0)) return;
  const std::uint32_t r = round_radius(blur * 0.5f);
  // Three blur passes of radius r carry ink up to 3r pixels outwards; r = 2 gives a margin of 8.
  const double margin = 3.0 * r + 2.0;
  const LineMetrics metrics = line_metrics(set);
  const std::int64_t left = std::max<std::int64_t>(saturating_i64(std::floor(x) - margin), 0);
  const std::int64_t top =
      std::max<std::int64_t>(saturating_i64(std::floor(y - metrics.ascent) - margin), 0);
  // Gives 0 once the start is past the extent, where the unsigned subtraction would wrap.
  const auto room = [](std::size_t extent, std::int64_t start) {
    return start >= static_cast<std::int64_t>(extent) ? std::size_t{0}
                                                       : extent - static_cast<std::size_t>(start);
  };
  const std::size_t bw = std::min(saturating_size(std::ceil(shaped.width) + 2 + 2 * margin),
                                  room(canvas.width, left));
  const std::size_t bh = std::min(saturating_size(std::ceil(metrics.line_height) + 2 * margin + 2),
                                  room(canvas.height, top));
  if (bw == 0 || bh == 0) return;

  std::vector<float>& box = scratch_zeros(Scratch::DrawBox, bw * bh);
  // The origin becomes relative to the box and may be negative where the box was cut at 0.
  rasterize_shaped(set, shaped, x - static_cast<float>(left), y - static_cast<float>(top), box, bw,
                   bh);
  for (int pass = 0; pass < 3 && r > 0; ++pass) box_blur(box, bw, bh, r);

  const Rgb rgb{color[0], color[1], color[2]};
  for (std::size_t row = 0; row < bh; ++row) {
    for (std::size_t col = 0; col < bw; ++col) {
      const float a = box[row * bw + col] * opacity * color[3];
      if (!(a > 0)) continue;
      const std::size_t i = (static_cast<std::size_t>(top) + row) * canvas.width +
                            static_cast<std::size_t>(left) + col;
      // Overlapping draws keep the strongest alpha instead of adding up.
      if (canvas.has_mask()) canvas.mask[i] = std::max(canvas.mask[i], a);
      canvas.blend(i, rgb, a);
    }
  }
}

void draw_text(Canvas& canvas, const FontSet& set, std::string_view text, float x, float y,
               const Rgba& color, float opacity, float blur) {
  // Tested before shaping, which would be wasted on invisible text.
  if (!(opacity > 0)) return;
  draw_shaped(canvas, set, shape_text(set, text), x, y, color, opacity, blur);
}

}  // namespace vl_render::text
