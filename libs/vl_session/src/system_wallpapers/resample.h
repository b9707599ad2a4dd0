#pragma once
// Resampling of 8-bit RGBA pictures with a triangle (linear) filter, widened when shrinking so
// that every source pixel contributes.

#include "vl_core/image.h"

namespace vl_session::system_wallpapers {

vl::RgbaImage resample_triangle(const vl::RgbaImage& in, std::uint32_t width, std::uint32_t height);

}  // namespace vl_session::system_wallpapers
