#include "rgba_to_yuv420p.h"

#include <cstddef>

namespace vl_media::writer {
namespace {

// The BT.709 studio-range matrix in 16-bit fixed point, for R, G, B of 0..255: Y is
// 16 + 219 (0.2126 R + 0.7152 G + 0.0722 B) / 255; U and V are 128 + 224 (B - Y') / (1.8556 x 255)
// and 128 + 224 (R - Y') / (1.5748 x 255). The U and V rows each sum to 0, so grey stays 128.
constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int kUr = -6596, kUg = -22189, kUb = 28785;
constexpr int kVr = 28785, kVg = -26145, kVb = -2640;

// Y a row at a time, U and V a row of blocks at a time: plain loops the compiler vectorises.
void luma_row(const std::uint8_t* __restrict rgba, std::uint8_t* __restrict y, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    const int r = rgba[4 * x], g = rgba[4 * x + 1], b = rgba[4 * x + 2];
    y[x] = static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + (16 << 16) + (1 << 15)) >> 16);
  }
}

// Of the sums of a block's four pixels: shifted by two more bits, which takes their mean.
void chroma_row(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, std::uint8_t* __restrict u,
                std::uint8_t* __restrict v, std::size_t blocks) {
  for (std::size_t x = 0; x < blocks; ++x) {
    const int r = top[8 * x] + top[8 * x + 4] + bottom[8 * x] + bottom[8 * x + 4];
    const int g = top[8 * x + 1] + top[8 * x + 5] + bottom[8 * x + 1] + bottom[8 * x + 5];
    const int b = top[8 * x + 2] + top[8 * x + 6] + bottom[8 * x + 2] + bottom[8 * x + 6];
    u[x] = static_cast<std::uint8_t>((kUr * r + kUg * g + kUb * b + (128 << 18) + (1 << 17)) >> 18);
    v[x] = static_cast<std::uint8_t>((kVr * r + kVg * g + kVb * b + (128 << 18) + (1 << 17)) >> 18);
  }
}

}  // namespace

void rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                     std::span<std::uint8_t> out) {
  const std::size_t w = width, h = height, cw = w / 2;
  std::uint8_t* y_plane = out.data();
  std::uint8_t* u_plane = y_plane + w * h;
  std::uint8_t* v_plane = u_plane + cw * (h / 2);
  for (std::size_t row = 0; row < h; ++row) luma_row(rgba.data() + row * w * 4, y_plane + row * w, w);
  for (std::size_t row = 0; row + 1 < h; row += 2) {
    const std::uint8_t* top = rgba.data() + row * w * 4;
    chroma_row(top, top + w * 4, u_plane + (row / 2) * cw, v_plane + (row / 2) * cw, cw);
  }
}

}  // namespace vl_media::writer
