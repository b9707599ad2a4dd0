#pragma once
// What a caller makes of each frame it reads back, made where the frame is read: a frame the
// rasteriser drew into host memory is handed over from there, so it is never copied whole
// first. `rgba` is the frame as take_read_back would give it, valid only during the call (which
// may run on the compositor's reading thread); `out` is what take_read_back hands over instead.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vl_render {

using ReadBackConversion = std::function<void(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                              std::uint32_t height, std::vector<std::uint8_t>& out)>;

}  // namespace vl_render
