#pragma once
// The start bar's items as a shot of its window shows them: the runs of light pixels (icons and
// labels) along the bar's middle row.

#include "support/on_screen.h"
#include "vl_core/image.h"

#include <cstdint>
#include <vector>

namespace vorelle::testing {

inline bool lit(const vl::RgbaImage& img, int x, int y) {
  const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  return p[0] + p[1] + p[2] > 270;
}

// The bar's items on its middle row, left to right, with no gap wider than a word's within one:
// Close, the four sources (Display first), three chips, projects, settings and its arrow.
inline std::vector<Blob> bar_items(const vl::RgbaImage& img, int mid_y) {
  std::vector<Blob> items;
  int last = -100;
  for (int x = 0; x < int(img.width); ++x) {
    bool any = false;
    for (int y = mid_y - 11; y <= mid_y + 11 && !any; ++y) any = lit(img, x, y);
    if (!any) continue;
    if (x - last > 14) items.push_back({x, mid_y - 11, x, mid_y + 11});
    items.back().x1 = x;
    last = x;
  }
  return items;
}

}  // namespace vorelle::testing
