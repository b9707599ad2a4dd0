#pragma once

#include <cstdint>
#include <vector>

#include "vl_core/image.h"
#include "vl_core/result.h"
#include "vl_image/image_error.h"

namespace vl_image {

// Encodes the red, green and blue of 8-bit RGBA (alpha dropped) as a baseline JPEG file's bytes,
// every channel at full resolution (no chroma subsampling), with the standard's example
// quantisation tables scaled for `quality` (1 to 100).
vl::Result<std::vector<std::uint8_t>, ImageError> encode_jpeg(const vl::RgbaImage& image, int quality);

}  // namespace vl_image
