#pragma once
// The link box's QR code as a picture: what the widget kit's painter draws for the link,
// rasterised at `scale` pixels per point, for writing it to a file.

#include "vl_core/image.h"

#include <optional>
#include <string_view>

namespace vorelle::jobs {

// None when the link does not fit a QR symbol.
std::optional<vl::RgbaImage> link_qr_picture(std::string_view link, int scale = 2);

}  // namespace vorelle::jobs
