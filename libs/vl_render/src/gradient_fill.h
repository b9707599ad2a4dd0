#pragma once
// A gradient background worked out on the CPU, once for as long as it stays the same, for
// frames whose targets lie in memory of ours: each frame then copies the part of it left
// visible around the picture over it, where the rasteriser would shade every pixel again.

#include <cstdint>
#include <vector>

#include "vl_render/params.h"

namespace vl_render {

// Whether `draw_gradient` draws quad `p`: a linear gradient (with stops) over the whole frame.
bool gradient_drawn_on_cpu(const Params& p);

// The `width` x `height` frame of gradient quad `p` as the composite program draws it over
// nothing (RGBA, rows packed, output row 0 first), within one level of the rasteriser's.
void draw_gradient(const Params& p, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out);

}  // namespace vl_render
