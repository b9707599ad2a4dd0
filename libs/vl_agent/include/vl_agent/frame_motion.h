#pragma once
// How much the picture changed between two small grey frames of the recording: the host decodes
// the video at a low rate and classifies each frame against the one before it, then joins frames
// of one class into the motion sections the agent reads.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vl_agent::motion {

inline constexpr std::uint8_t kStill = 0;  // fewer than 0.011 % of the pixels changed
inline constexpr std::uint8_t kLocal = 1;  // the changed pixels fit a box under 12 % of the frame
inline constexpr std::uint8_t kWide = 2;   // anything else: scrolling, a window switch, video

// `a` and `b` hold one grey byte per pixel, row after row, `width` pixels a row. The frame's
// size is `a`'s whole rows; frames of different lengths are compared over the shorter. A pixel
// changed when its values differ by 15 or more (less is noise). A width of 0 gives kStill.
std::uint8_t compare_frames(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t width);

}  // namespace vl_agent::motion
