#pragma once
// The fill's previous form, for bench_picture_fill's baseline: the same entry points as
// picture_fill.h, byte for byte the same output.

#include "picture_fill.h"

namespace vl_render::previous {

void start_picture_fill(const PictureRows& picture, const Params& p, const PixelBox& box, const PixelBox& hole,
                        TargetRows target, BandWorkers& workers);
void start_picture_fill(const PictureRowSource& rows, std::uint32_t width, std::uint32_t height, const Params& p,
                        const PixelBox& box, const PixelBox& hole, TargetRows target, BandWorkers& workers);
void cap_fill_steps(int widest);

}  // namespace vl_render::previous
