#pragma once
#include <cstddef>

#include "vl_render/text/canvas.h"

namespace vl_render::text {

// A box from (x0, y0) to (x1, y1) with corner radius `radius`.
struct RoundedBox {
  float x0, y0, x1, y1, radius;
  // Anti-aliased coverage 0..1 of the pixel whose top-left corner is (x, y).
  float coverage(std::size_t x, std::size_t y) const;
};

// Blends `color` over every canvas pixel the box touches at coverage x `strength(row)`, where
// the strength is a function of the pixel row (constant for most boxes).
template <class Strength>
void blend_rounded_box(Canvas& canvas, const RoundedBox& box, const Rgb& color, Strength strength);

}  // namespace vl_render::text

#include "text/rounded_box_impl.h"
