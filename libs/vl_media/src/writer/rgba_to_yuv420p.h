#pragma once
// RGBA frames as the planes an H.264 export is made of: BT.709, studio range (Y 16..235,
// U and V 16..240), U and V of each 2 x 2 block from the block's mean colour. Converted here,
// where the compositor reads each frame back, the frames reach ffmpeg at 3/8 of their size,
// and ffmpeg's own conversion, which runs on its one input thread, no longer holds back its
// encoder.

#include <cstdint>
#include <span>

namespace vl_media::writer {

// `rgba` is width x height x 4 bytes (alpha unused); `out` is width x height x 3 / 2 bytes:
// the Y plane, then U, then V. Width and height are even.
void rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                     std::span<std::uint8_t> out);

}  // namespace vl_media::writer
