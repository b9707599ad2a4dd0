/*
 * Holds integer-only conversions between RGBA and planar 4:2:0, plus a filler for test input. Both
 * directions use the same layout: a full-size Y plane, then U, then V, each chroma plane half the
 * width and height, rounded down. The rounding and shifts are part of the result, so changing them
 * changes what the fast versions are compared with.
 */
#pragma once
// The colour conversions as first written, one plain loop a pixel: the reference the faster
// conversions must match byte for byte, and the baseline their benchmark measures them against.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "reader/yuv_to_rgba.h"

namespace vl_media::reference {

// Weights are scaled by 65536. The luma weights add up to 56284, so white gives 235 and black 16.
// Each chroma row adds up to 0, so any grey gives 128.
inline void rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                            std::span<std::uint8_t> out) {
  constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
  constexpr int kUr = -6596, kUg = -22189, kUb = 28785;
  constexpr int kVr = 28785, kVg = -26145, kVb = -2640;
  const std::size_t w = width, h = height, cw = w / 2;
  std::uint8_t* y_plane = out.data();
  std::uint8_t* u_plane = y_plane + w * h;
  std::uint8_t* v_plane = u_plane + cw * (h / 2);
  for (std::size_t row = 0; row < h; ++row)
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t* p = rgba.data() + (row * w + x) * 4;
      y_plane[row * w + x] =
          static_cast<std::uint8_t>((kYr * p[0] + kYg * p[1] + kYb * p[2] + (16 << 16) + (1 << 15)) >> 16);
    }
  // Chroma sums a 2x2 block without dividing, so the shift is 18, not 16, and the last row of an
  // odd height adds none.
  for (std::size_t row = 0; row + 1 < h; row += 2)
    for (std::size_t x = 0; x < cw; ++x) {
      const std::uint8_t* top = rgba.data() + row * w * 4 + 8 * x;
      const std::uint8_t* bottom = top + w * 4;
      const int r = top[0] + top[4] + bottom[0] + bottom[4];
      const int g = top[1] + top[5] + bottom[1] + bottom[5];
      const int b = top[2] + top[6] + bottom[2] + bottom[6];
      u_plane[(row / 2) * cw + x] =
          static_cast<std::uint8_t>((kUr * r + kUg * g + kUb * b + (128 << 18) + (1 << 17)) >> 18);
      v_plane[(row / 2) * cw + x] =
          static_cast<std::uint8_t>((kVr * r + kVg * g + kVb * b + (128 << 18) + (1 << 17)) >> 18);
    }
}

inline void yuv420p_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                            const reader::YuvFactors& f, bool bgra, std::uint8_t* out) {
  // The shift rounds down, also below zero: -1 * 1 gives -1, not 0. Two products are therefore
  // shifted separately before adding, since shifting their sum could differ by one.
  const auto high_half = [](int a, int b) { return (a * b) >> 16; };
  const auto to_byte = [](int v) { return std::uint8_t(std::clamp(v, 0, 255)); };
  const std::size_t luma = std::size_t{width} * height, chroma = std::size_t{width / 2} * (height / 2);
  const std::uint8_t* y_plane = planes.data();
  const std::uint8_t* u_plane = y_plane + luma;
  const std::uint8_t* v_plane = u_plane + chroma;
  for (std::uint32_t row = 0; row < height; ++row)
    for (std::uint32_t x = 0; x < width; ++x) {
      const int l = high_half((y_plane[std::size_t{row} * width + x] << 3) - f.luma_offset, f.luma);
      // For odd sizes this index runs past the chroma planes: at 3x3 the last pixel has c = 2,
      // though each plane holds one sample. The caller's span must have room after the planes.
      const std::size_t c = std::size_t{row / 2} * (width / 2) + x / 2;
      // A chroma byte of 128 becomes 0 here, which leaves red, green and blue all equal to the
      // luma term.
      const int cu = (u_plane[c] << 3) - 1024, cv = (v_plane[c] << 3) - 1024;
      const std::uint8_t r = to_byte(l + high_half(cv, f.red_from_v));
      const std::uint8_t g = to_byte(l + high_half(cu, f.green_from_u) + high_half(cv, f.green_from_v));
      const std::uint8_t b = to_byte(l + high_half(cu, f.blue_from_u));
      std::uint8_t* p = out + (std::size_t{row} * width + x) * 4;
      p[0] = bgra ? b : r, p[1] = g, p[2] = bgra ? r : b, p[3] = 255;
    }
}

// Bytes that run through every value, unevenly, so neighbouring pixels and channels differ.
inline void fill_every_byte_value(std::span<std::uint8_t> bytes) {
  // 131 is odd, so 256 bytes in a row within one block take each value once. The shifted terms
  // move the pattern on every 256 and 65536 bytes, so rows do not simply repeat.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 131 + (i >> 8) * 17 + (i >> 16));
}

}  // namespace vl_media::reference
