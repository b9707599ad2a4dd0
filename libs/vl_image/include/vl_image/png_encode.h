#pragma once
// The one PNG encoder: 8-bit RGBA, non-interlaced, stored as given (alpha included). Only
// IHDR, IDAT and IEND are written unless the options ask for more, so the same pixels and
// options always give the same bytes.

#include <cstdint>
#include <optional>
#include <vector>

#include "vl_core/image.h"
#include "vl_core/result.h"
#include "vl_image/image_error.h"

namespace vl_image {

struct PngOptions {
  // zlib's level, 0 to 9; nothing keeps zlib's default. Files already written with a level
  // keep it, so that they stay byte for byte the same.
  std::optional<int> compression_level;
  // An sRGB chunk (perceptual intent) before the pixels, for files that say their colour space.
  bool srgb_chunk = false;
};

// The render's pictures: fast to write, for frames and previews.
inline constexpr PngOptions kFastPng{3, false};
// Screenshots and icons that name their colour space.
inline constexpr PngOptions kSrgbPng{std::nullopt, true};

vl::Result<std::vector<std::uint8_t>, ImageError> encode_png(const vl::RgbaImage& image,
                                                             const PngOptions& options);

}  // namespace vl_image
