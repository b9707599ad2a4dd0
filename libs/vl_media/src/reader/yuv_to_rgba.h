#pragma once
// A decoded 4:2:0 picture's planes into RGBA (or BGRA) bytes, to the level of what ffmpeg's own
// conversion of an unscaled picture gives: each 2 x 2 block of pixels shares its chroma
// sample, and the sums are whole numbers in ffmpeg's steps (16-bit values, each product's high
// half). The decoder asks ffmpeg for the planes, a third of the bytes of RGBA through the pipe,
// and converts them on its own reading thread, beside ffmpeg's.

#include <cstdint>
#include <span>

#include "vl_core/yuv_colours.h"

namespace vl_media::reader {

struct YuvFactors {
  std::int16_t luma, red_from_v, blue_from_u, green_from_u, green_from_v, luma_offset;
  friend bool operator==(const YuvFactors&, const YuvFactors&) = default;
};
// The factors ffmpeg's scaler derives for the colours.
YuvFactors yuv_factors(vl::YuvColours colours);

// `planes`: Y (width x height), then U and V (width / 2 x height / 2 each); width and height
// even. `out`: width x height x 4 bytes.
void yuv420p_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                     const YuvFactors& factors, bool bgra, std::uint8_t* out);

}  // namespace vl_media::reader
