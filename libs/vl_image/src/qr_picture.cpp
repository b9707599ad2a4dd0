#include "vl_image/qr_picture.h"

#include "vl_image/qr_symbol.h"

#include <algorithm>
#include <cmath>

namespace vl_image {
namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

}  // namespace

std::optional<vl::RgbaImage> qr_picture(std::string_view bytes, int scale) {
  const auto matrix = qr_matrix(bytes);
  if (!matrix) return std::nullopt;
  const auto side = static_cast<std::uint32_t>(std::lround(kQrSide * static_cast<float>(scale)));
  vl::RgbaImage image{side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4, 0)};
  // Only filled rectangles: a pixel takes the colour of the last one that covers its centre
  // (the box's 2-point rounding is below a pixel's worth at this size).
  const auto fill = [&](const QrSquare& r, Rgba color) {
    auto to_px = [&](float v) { return std::clamp<long>(std::lround(v * static_cast<float>(scale)), 0, long(side)); };
    for (long y = to_px(r.top); y < to_px(r.bottom); ++y)
      for (long x = to_px(r.left); x < to_px(r.right); ++x) {
        std::uint8_t* px = &image.pixels[(std::size_t(y) * side + std::size_t(x)) * 4];
        px[0] = color.r, px[1] = color.g, px[2] = color.b, px[3] = color.a;
      }
  };
  fill({0, 0, kQrSide, kQrSide}, {255, 255, 255, 255});
  for (const QrSquare& square : qr_dark_squares(*matrix, 0, 0)) fill(square, {0, 0, 0, 255});
  return image;
}

}  // namespace vl_image
