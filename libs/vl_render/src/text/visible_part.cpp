#include <algorithm>
#include <cstring>

#include "vl_render/text/text_image.h"

namespace vl_render::text {
namespace {

// Fewer clear rows than this between two bands keep them one: a band drawn costs a little
// of its own, and one only a few rows apart would touch it once grown to the filter's reach.
constexpr std::uint32_t kRowsApart = 4;

// Pixel boxes: columns [x0, x1), rows [y0, y1).
struct Band {
  std::uint32_t x0, y0, x1, y1;
};

// The bands of rows holding a pixel that is not fully transparent (any byte not zero).
std::vector<Band> ink_bands(const TextImage& image) {
  const std::size_t row_bytes = std::size_t{image.width} * 4;
  std::vector<Band> bands;
  if (image.width == 0 || image.height == 0 || image.rgba.size() < row_bytes * image.height) return bands;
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
    if (bands.empty() || y >= bands.back().y1 + kRowsApart) {
      bands.push_back({first, y, last + 1, y + 1});
      continue;
    }
    Band& b = bands.back();
    b = {std::min(b.x0, first), b.y0, std::max(b.x1, last + 1), y + 1};
  }
  return bands;
}

vl::Rect fractions(const Band& b, const TextImage& image) {
  const double w = image.width, h = image.height;
  return {b.x0 / w, b.y0 / h, (b.x1 - b.x0) / w, (b.y1 - b.y0) / h};
}

vl::Rect part_of(const std::vector<Band>& bands, const TextImage& image) {
  if (bands.empty()) return {};
  Band all = bands.front();
  for (const Band& b : bands) all = {std::min(all.x0, b.x0), all.y0, std::max(all.x1, b.x1), b.y1};
  return fractions(all, image);
}

std::vector<vl::Rect> rows_of(const std::vector<Band>& bands, const TextImage& image) {
  std::vector<vl::Rect> rows;
  for (const Band& b : bands) rows.push_back(fractions(b, image));
  return rows;
}

}  // namespace

vl::Rect visible_part(const TextImage& image) { return part_of(ink_bands(image), image); }

std::vector<vl::Rect> visible_rows(const TextImage& image) { return rows_of(ink_bands(image), image); }

VisibleInk visible_ink(const TextImage& image) {
  const std::vector<Band> bands = ink_bands(image);
  return {part_of(bands, image), rows_of(bands, image)};
}

}  // namespace vl_render::text
