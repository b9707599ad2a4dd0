#pragma once
// One decoder per image format; each checks the picture's size against the limits from its
// header, before any pixel is decoded.

#include <optional>
#include <span>

#include "vl_image/decode.h"

namespace vl_image::decoders {

using Decoded = vl::Result<vl::RgbaImage, ImageError>;

Decoded decode_png(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
Decoded decode_jpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
Decoded decode_webp(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
Decoded decode_gif(std::span<const std::uint8_t> bytes, const ImageLimits& limits);

// The error for a picture beyond the limits, or nothing when it fits.
std::optional<ImageError> check_size(std::uint64_t width, std::uint64_t height, const ImageLimits& limits);

}  // namespace vl_image::decoders
