#include <algorithm>
#include <cstring>

#include "vl_render/text/text_image.h"

namespace vl_render::text {

vl::Rect visible_part(const TextImage& image) {
  const std::size_t row_bytes = std::size_t{image.width} * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() < row_bytes * image.height) return {};
  std::uint32_t left = image.width, right = 0, top = image.height, bottom = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.rgba.data() + y * row_bytes;
    const auto clear = [row](std::uint32_t x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + std::size_t{x} * 4, 4);
      return pixel == 0;
    };
    std::uint32_t first = 0;
    while (first < image.width && clear(first)) ++first;
    if (first == image.width) continue;
    std::uint32_t last = image.width - 1;
    while (last > first && clear(last)) --last;
    left = std::min(left, first);
    right = std::max(right, last + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (left >= right) return {};
  const double w = image.width, h = image.height;
  return {left / w, top / h, (right - left) / w, (bottom - top) / h};
}

}  // namespace vl_render::text
