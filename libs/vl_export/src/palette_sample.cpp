#include "vl_export/palette_sample.h"

#include <algorithm>

namespace vl_export {

std::vector<std::uint64_t> palette_sample(std::uint64_t total) {
  const std::uint64_t count = std::min(total, kPaletteSampleFrames);
  std::vector<std::uint64_t> frames;
  frames.reserve(count);
  // k * (total / count) in long division, so that no product overflows.
  const std::uint64_t step = count ? total / count : 0, rest = count ? total % count : 0;
  for (std::uint64_t k = 0; k < count; ++k) frames.push_back(k * step + k * rest / count);
  return frames;
}

}  // namespace vl_export
