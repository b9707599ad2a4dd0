/*
 * Stands in for a desktop in memory: captures are one solid colour, and windows are looked up and
 * moved in a plain list.
 */
#include "vl_platform/desktop.h"

namespace vl_platform {

std::optional<vl::RgbaImage> FakeDesktop::capture(PixelRect area) const {
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  // The area's position plays no part. A 2x3 area gives 6 opaque pixels, 24 bytes.
  vl::RgbaImage image{static_cast<std::uint32_t>(area.width), static_cast<std::uint32_t>(area.height), {}};
  image.pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4);
  for (std::int64_t i = 0; i < std::int64_t{area.width} * area.height; ++i) {
    image.pixels.insert(image.pixels.end(), {fill[0], fill[1], fill[2], 255});
  }
  return image;
}

std::optional<PixelRect> FakeDesktop::outer_bounds(std::uint64_t handle) const {
  for (const TopLevelWindow& w : window_list)
    if (w.handle == handle) return w.bounds;
  return std::nullopt;
}

std::optional<PixelRect> FakeDesktop::move_resize(std::uint64_t handle, PixelRect area) {
  for (TopLevelWindow& w : window_list) {
    if (w.handle != handle) continue;
    // Only moves of a known window are recorded; an unknown handle changes nothing.
    moves.emplace_back(handle, area);
    w.bounds = area;
    return area;
  }
  return std::nullopt;
}

}  // namespace vl_platform
