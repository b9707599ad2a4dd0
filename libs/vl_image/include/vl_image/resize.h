#pragma once
// Resampling of RGBA pictures with a three-lobe Lanczos filter, in two separable passes.

#include "vl_core/image.h"

#include <cstdint>

namespace vl_image {

// The picture at `width` × `height` (each at least 1); colours are filtered as they are
// stored, and every channel is rounded and clamped to 0..255.
vl::RgbaImage resize_lanczos3(const vl::RgbaImage& image, std::uint32_t width, std::uint32_t height);

}  // namespace vl_image
