#pragma once
// The opaque inside of a picture quad, filled on the CPU straight into a target's memory.
//
// A software rasteriser spends most of a frame sampling the screen picture: its general
// texture path costs several times what a bilinear filter written for 8-bit pictures does.
// Where both the picture and the target lie in memory of ours, the inside of the picture is
// written here instead, and the rasteriser draws only what lies around and over it.

#include <cstddef>
#include <cstdint>

#include "band_workers.h"
#include "opaque_cover.h"
#include "vl_render/host_pictures.h"
#include "vl_render/params.h"

namespace vl_render {

// RGBA 8-bit rows, `row_bytes` apart, row 0 first: a picture's top row (texture row 0), or
// a target's output row 0.
struct PictureRows {
  const std::uint8_t* pixels = nullptr;
  std::size_t row_bytes = 0;
  std::uint32_t width = 0, height = 0;
};
struct TargetRows {
  std::uint8_t* pixels = nullptr;
  std::size_t row_bytes = 0;
};

// Whether `fill_opaque_picture` draws picture quad `p` from a `width` x `height` picture.
bool fills_on_cpu(const Params& p, std::uint32_t width, std::uint32_t height);

// Starts writing the pixels of `box` as the opaque-inside program draws `p` over them: the
// picture sampled bilinearly (clamped at its edges) at each pixel's centre, alpha 1, within
// one level of what the rasteriser's own filter gives. The rows are shared out among
// `workers`, and the fill is under way until `workers.finish()`, which is called before
// anything draws over `box` or the picture changes. One fill at a time on a thread: each is
// finished before the thread starts the next. The pixels of `hole` (empty: none), which a
// later opaque quad writes over whatever lies there, are left as they are.
void start_picture_fill(const PictureRows& picture, const Params& p, const PixelBox& box, const PixelBox& hole,
                        TargetRows target, BandWorkers& workers);
// The same fill, byte for byte, of a `width` x `height` picture made from `rows`, which stay
// until `workers.finish()`: each worker converts only the texels its output rows blend, into a
// row of its own that stays in cache, so no whole picture is written and read back.
void start_picture_fill(const PictureRowSource& rows, std::uint32_t width, std::uint32_t height, const Params& p,
                        const PixelBox& box, const PixelBox& hole, TargetRows target, BandWorkers& workers);

// The texels of a `width` x `height` picture that quad `p` samples over `pixels` (a box of its
// own), clamped to the picture.
PixelBox texels_sampled(const Params& p, const PixelBox& pixels, std::uint32_t width, std::uint32_t height);

// The widest steps the fill takes, at most: 2 (AVX-512), 1 (AVX2) or 0 (SSE2); the
// processor's widest unless capped, as tests do to try each.
void cap_fill_steps(int widest);

}  // namespace vl_render
