#pragma once
// A sharp premultiplied picture (a title) blended over a target's rows on the CPU, as the
// software rasteriser draws it into an 8-bit target where it lands at its own size, unturned
// and at full opacity, only shifted by fractions of a pixel. Every pixel then samples its
// picture at the same fraction of a texel, whose 8-bit filter weights (the coordinate rounded
// to 1/256 of a texel) are not in doubt unless the fraction lies near a rounding boundary; the
// two texels of a row are blended with them and rounded, and the two rows' results likewise,
// as picture_fill.h follows the rasteriser. The result goes over the target per channel as
// src + dst x (255 - src alpha) / 255, the product rounded as (t + (t >> 8) + 128) >> 8 and
// the sum saturated: the rasteriser's to the byte.

#include <cstdint>
#include <optional>

#include "opaque_cover.h"
#include "picture_fill.h"

namespace vl_render {

// Where a quad's texels land: the pixel at (x, y) blends the texel pairs from (x + dx, y + dy)
// across and down, with weights wx and wy (0..255) of the second of each pair.
struct TexelShift {
  std::int32_t dx = 0, dy = 0;
  std::uint16_t wx = 0, wy = 0;
};

// The shift of premultiplied quad `p` of a `width` x `height` picture where it lands at that
// size, unturned, whole and at full opacity, with weights not in doubt; none elsewhere.
std::optional<TexelShift> blends_shifted(const Params& p, std::uint32_t width, std::uint32_t height);

// The pixels of `box` whose texel pairs lie inside a `width` x `height` picture (the filter
// clamps at its edges, which the blend below does not follow).
PixelBox unclamped_pixels(const TexelShift& shift, const PixelBox& box, std::uint32_t width, std::uint32_t height);

// Blends `picture` over the pixels of `box` in `target` at `shift`; `box` lies within
// unclamped_pixels.
void blend_premultiplied(const PictureRows& picture, const TexelShift& shift, const PixelBox& box,
                         TargetRows target);

}  // namespace vl_render
