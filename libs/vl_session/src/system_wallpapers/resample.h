#pragma once
// Resampling of 8-bit RGBA pictures with a triangle (linear) filter, widened when shrinking so
// that every source pixel contributes.

#include "vl_render/image.h"

namespace vl_session::system_wallpapers {

vl_render::RgbaImage resample_triangle(const vl_render::RgbaImage& in, std::uint32_t width, std::uint32_t height);

}  // namespace vl_session::system_wallpapers
