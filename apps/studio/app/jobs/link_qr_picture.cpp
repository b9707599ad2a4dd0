#include "app/jobs/link_qr_picture.h"

#include "ui/painter.h"
#include "widgets/copy_field.h"

#include <algorithm>
#include <cmath>

namespace vorelle::jobs {

std::optional<vl::RgbaImage> link_qr_picture(std::string_view link, int scale) {
  const auto matrix = widgets::qr_matrix(link);
  if (!matrix) return std::nullopt;
  ui::RecordingPainter painter;
  widgets::paint_qr(painter, {0, 0}, *matrix);
  const auto side = static_cast<std::uint32_t>(std::lround(widgets::kQrSide * static_cast<float>(scale)));
  vl::RgbaImage image{side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4, 0)};
  // The painter draws only filled rectangles here; a pixel takes the colour of the last one
  // that covers its centre (the box's 2-point rounding is below a pixel's worth at this size).
  for (const auto& r : painter.all<ui::shape::FillRect>()) {
    auto to_px = [&](float v) { return std::clamp<long>(std::lround(v * static_cast<float>(scale)), 0, long(side)); };
    for (long y = to_px(r.rect.min.y); y < to_px(r.rect.max.y); ++y)
      for (long x = to_px(r.rect.min.x); x < to_px(r.rect.max.x); ++x) {
        std::uint8_t* px = &image.pixels[(std::size_t(y) * side + std::size_t(x)) * 4];
        px[0] = r.color.r, px[1] = r.color.g, px[2] = r.color.b, px[3] = r.color.a;
      }
  }
  return image;
}

}  // namespace vorelle::jobs
