#pragma once
// The blurred copy of a blur region as numbers: where its pixels sample the picture, the
// weights of its two separable passes and its tint. The rasteriser's passes draw it from
// these, and so does the CPU where the picture lies in memory of ours.

#include <array>
#include <cstdint>
#include <vector>

#include "picture_fill.h"

namespace vl_render {

// Taps on each side of a separable pass, at most (a radius above 32 copy pixels is cut).
inline constexpr int kMaxSideTaps = 32;

struct BlurCopyPlan {
  std::uint32_t width = 0, height = 0;  // the copy's pixels
  // Pixel (i, j) of the copy is the mean of four taps around picture coordinate
  // origin + (i + 0.5, j + 0.5) * step, each held within lo..hi (texture coordinates).
  std::array<float, 2> origin{}, step{}, lo{}, hi{};
  struct Pass {
    int taps = 0;  // on each side
    std::array<float, kMaxSideTaps + 1> weights{};
  };
  Pass across, down;
  std::array<float, 3> tint{};
  float tint_amount = 0;
};

// The copy `plan` describes, of `picture`, into `out` (width x height RGBA, rows packed, row 0
// first), as the rasteriser's three passes draw it: its filter's 8-bit bilinear taps, its
// conversions between 8-bit texels and floats, the same single-precision sums in the same
// order. The same bytes, but for a level where the rasteriser's texture coordinate, worked
// out its own way, rounds to the next 256th of a texel. Used where `picture` can be read on
// the CPU, which costs a fraction of the passes.
// On the calling thread: the copy is small, and sharing it out costs more than it saves.
void blur_copy_on_cpu(const PictureRows& picture, const BlurCopyPlan& plan, std::vector<std::uint8_t>& out);

}  // namespace vl_render
