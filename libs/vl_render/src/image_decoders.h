#pragma once
// One decoder per image format; each checks the picture's size against the limits from its
// header, before any pixel is decoded.

#include <span>

#include "vl_render/image.h"

namespace vl_render::decoders {

using Decoded = vl::Result<RgbaImage, RenderError>;

Decoded decode_png(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
Decoded decode_jpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
Decoded decode_webp(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
Decoded decode_gif(std::span<const std::uint8_t> bytes, const ImageLimits& limits);

// The error for a picture beyond the limits, or nothing when it fits.
std::optional<RenderError> check_size(std::uint64_t width, std::uint64_t height,
                                      const ImageLimits& limits);

}  // namespace vl_render::decoders
