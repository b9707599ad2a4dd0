#include "vl_agent/frame_motion.h"

#include <algorithm>

namespace vl_agent::motion {

namespace {

constexpr unsigned kNoise = 14;  // the largest difference that still counts as the same pixel

bool differs(std::uint8_t x, std::uint8_t y) { return static_cast<unsigned>(x > y ? x - y : y - x) > kNoise; }

}  // namespace

// Row by row, so that no pixel needs a division for its row and column: a row is first counted
// (a branch-free pass), and only a row with changes is scanned from both ends for its box.
std::uint8_t compare_frames(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t width) {
  if (width == 0) return kStill;
  const std::uint64_t rows = a.size() / width;
  const std::uint64_t total = std::max<std::uint64_t>(rows * width, 1);
  const std::size_t n = std::min(a.size(), b.size());

  std::uint64_t changed = 0;
  bool any = false;
  std::size_t top = 0, bottom = 0, left = width, right = 0;
  for (std::size_t row = 0, start = 0; start < n; ++row, start += width) {
    const std::size_t length = std::min(width, n - start);
    const std::uint8_t* pa = a.data() + start;
    const std::uint8_t* pb = b.data() + start;
    std::size_t in_row = 0;
    for (std::size_t i = 0; i < length; ++i) in_row += differs(pa[i], pb[i]);
    if (in_row == 0) continue;
    changed += in_row;
    if (!any) top = row;
    any = true;
    bottom = row;
    std::size_t first = 0;
    while (!differs(pa[first], pb[first])) ++first;
    std::size_t last = length - 1;
    while (!differs(pa[last], pb[last])) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  // changed / total < 0.00011 and box / total < 0.12, in exact integers.
  if (changed * 100000 < 11 * total) return kStill;
  const std::uint64_t box = std::uint64_t(right + 1 - left) * (bottom + 1 - top);
  return box * 100 < 12 * total ? kLocal : kWide;
}

}  // namespace vl_agent::motion
