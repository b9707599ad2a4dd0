#pragma once
// Which frames of a GIF export its palette is made from. A sample rather than every frame: the
// frames are drawn once more for it, and a recording's colours change slowly, so a few dozen
// spread over the video find its colours as all of them would.

#include <cstdint>
#include <vector>

namespace vl_export {

inline constexpr std::uint64_t kPaletteSampleFrames = 32;

// Up to kPaletteSampleFrames frame numbers of 0..total-1 spread evenly from the first, in
// order; every frame when there are no more than that.
std::vector<std::uint64_t> palette_sample(std::uint64_t total);

}  // namespace vl_export
