#pragma once
// A QR symbol as a picture: the link box's white box with its dark modules (vl_image/qr_symbol.h),
// rasterised at `scale` pixels per point, for writing it to a file.

#include "vl_core/image.h"

#include <optional>
#include <string_view>

namespace vl_image {

// None when the bytes do not fit a QR symbol.
std::optional<vl::RgbaImage> qr_picture(std::string_view bytes, int scale = 2);

}  // namespace vl_image
