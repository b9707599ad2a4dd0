#pragma once
// Coverage rasterisation and the box blur. Coverage buffers are w x h floats, rows top down.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vl_render/text/fonts.h"
#include "vl_render/text/shaping.h"

namespace vl_render::text {

// Adds the coverage of `text` with its pen at (x, baseline y) into `coverage`, each pixel
// saturating at 1; pixels outside the buffer are skipped.
void rasterize_text(const FontSet& set, std::string_view text, float x, float y,
                    std::span<float> coverage, std::size_t w, std::size_t h);
void rasterize_shaped(const FontSet& set, const ShapedText& shaped, float x, float y,
                      std::span<float> coverage, std::size_t w, std::size_t h);

// Each row, then each column: a value becomes the sum of its neighbours within `radius` that
// lie inside the buffer, over 2 radius + 1 (so edges fade). Radius 0 changes nothing.
void box_blur(std::span<float> buffer, std::size_t w, std::size_t h, std::uint32_t radius);

}  // namespace vl_render::text
