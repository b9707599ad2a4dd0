#pragma once
// A bare line plot drawn into an RGBA picture: stacked panels sharing one time axis, each with
// its own value range, lines and shaded bands. No text: the tool prints what the colours mean.

#include "vl_core/image.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace vl_tools {

using Rgb = std::array<std::uint8_t, 3>;

struct Series {
  std::vector<double> values;  // one per sample of the time axis
  Rgb color;
};

struct Panel {
  std::vector<Series> series;
  std::vector<std::pair<std::size_t, std::size_t>> bands;  // sample ranges to shade
};

vl::RgbaImage plot_panels(const std::vector<Panel>& panels, std::uint32_t width, std::uint32_t height);

}  // namespace vl_tools
