#pragma once
// Image files into 8-bit RGBA. The format is recognised from the content (PNG, JPEG, WebP,
// GIF's first frame), never from the file name.

#include <cstdint>
#include <span>

#include "vl_core/image.h"
#include "vl_core/result.h"
#include "vl_image/image_error.h"

namespace vl_image {

// Pictures are refused before decoding when a side exceeds `max_side` or the pixel count
// exceeds `max_pixels`, so a small file cannot ask for gigabytes.
struct ImageLimits {
  std::uint32_t max_side = 16384;
  std::uint64_t max_pixels = std::uint64_t{1} << 27;  // 512 MiB of RGBA
};

// Decodes to 8-bit RGBA whatever the file's colour type and depth (grey and palette gain
// red, green and blue; missing alpha becomes 255). Orientation metadata is not applied.
vl::Result<vl::RgbaImage, ImageError> decode_image_rgba(std::span<const std::uint8_t> bytes,
                                                        const ImageLimits& limits = {});

// Decodes as `format` only, for callers that go by a file's name: content of another format
// fails as that format's decoder reports it.
enum class ImageFormat : std::uint8_t { Png, Jpeg, Webp, Gif };
vl::Result<vl::RgbaImage, ImageError> decode_image_as(std::span<const std::uint8_t> bytes, ImageFormat format,
                                                      const ImageLimits& limits = {});

}  // namespace vl_image
