#pragma once
// A decoded 4:2:0 picture's planes into RGBA (or BGRA) bytes, to the level of what ffmpeg's own
// conversion of an unscaled picture gives: each 2 x 2 block of pixels shares its chroma
// sample, and the sums are whole numbers in ffmpeg's steps (16-bit values, each product's high
// half). The decoder asks ffmpeg for the planes, a third of the bytes of RGBA through the pipe,
// and converts them on its own reading thread, beside ffmpeg's.

#include <cstdint>
#include <span>

#include "vl_core/yuv_colours.h"
#include "vl_media/reader/frame_planes.h"

namespace vl_media::reader {

// The factors ffmpeg's scaler derives for the colours.
YuvFactors yuv_factors(vl::YuvColours colours);

// `planes`: Y (width x height), then U and V (width / 2 x height / 2 each); width and height
// even. `out`: width x height x 4 bytes.
void yuv420p_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                     const YuvFactors& factors, bool bgra, std::uint8_t* out);
// Pixels [from, to) of row `row` of the same planes, pixel `from` first in `out`: byte for byte
// what the whole conversion writes there.
void yuv420p_row_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                         std::uint32_t row, std::uint32_t from, std::uint32_t to, const YuvFactors& factors,
                         bool bgra, std::uint8_t* out);

}  // namespace vl_media::reader
