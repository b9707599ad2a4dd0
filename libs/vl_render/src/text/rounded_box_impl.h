#pragma once
#include <algorithm>
#include <cmath>

#include "text/numeric.h"

namespace vl_render::text {

inline float RoundedBox::coverage(std::size_t x, std::size_t y) const {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
  const float qx = std::abs(static_cast<float>(x) + 0.5f - cx) - hx + radius;
  const float qy = std::abs(static_cast<float>(y) + 0.5f - cy) - hy + radius;
  // Outside distance: only at the corners are both components positive.
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  const float outside = ox > 0 && oy > 0 ? std::sqrt(ox * ox + oy * oy) : ox + oy;
  const float d = outside + std::min(std::max(qx, qy), 0.0f);
  return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

template <class Strength>
void blend_rounded_box(Canvas& canvas, const RoundedBox& box, const Rgb& color, Strength strength) {
  // Pixels more than a pixel outside the box have no coverage; only the rest are visited.
  const std::size_t col0 = saturating_size(std::floor(box.x0) - 1);
  const std::size_t row0 = saturating_size(std::floor(box.y0) - 1);
  const std::size_t col1 = std::min(canvas.width, saturating_size(std::ceil(box.x1) + 1));
  const std::size_t row1 = std::min(canvas.height, saturating_size(std::ceil(box.y1) + 1));
  const float cx = (box.x0 + box.x1) * 0.5f, cy = (box.y0 + box.y1) * 0.5f;
  const float hx = (box.x1 - box.x0) * 0.5f, hy = (box.y1 - box.y0) * 0.5f;
  for (std::size_t y = row0; y < row1; ++y) {
    const float row_strength = strength(y);
    // Where q.x <= min(q.y, 0) the distance is q.y alone: the middle of the row has one
    // coverage, and only its two ends need the full formula.
    const float qy = std::abs(static_cast<float>(y) + 0.5f - cy) - hy + box.radius;
    const float middle = std::clamp(box.radius - qy + 0.5f, 0.0f, 1.0f) * row_strength;
    const float reach = hx - box.radius + std::min(qy, 0.0f);  // |p.x - c.x| up to here
    for (std::size_t x = col0; x < col1; ++x) {
      const float dx = std::abs(static_cast<float>(x) + 0.5f - cx);
      const float a = dx <= reach ? middle : box.coverage(x, y) * row_strength;
      if (a > 0) canvas.blend(y * canvas.width + x, color, a);
    }
  }
}

}  // namespace vl_render::text
