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

inline std::uint8_t luma(const std::uint8_t* p) {
  return static_cast<std::uint8_t>((kYr * p[0] + kYg * p[1] + kYb * p[2] + (16 << 16) + (1 << 15)) >> 16);
}

// Of the sums of four pixels' components: shifted by two more bits, which is the mean.
inline std::uint8_t chroma(int r, int g, int b, int kr, int kg, int kb) {
  return static_cast<std::uint8_t>((kr * r + kg * g + kb * b + (128 << 18) + (1 << 17)) >> 18);
}

}  // namespace

void rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                     std::span<std::uint8_t> out) {
  const std::size_t w = width, h = height, cw = w / 2;
  std::uint8_t* y_plane = out.data();
  std::uint8_t* u_plane = y_plane + w * h;
  std::uint8_t* v_plane = u_plane + cw * (h / 2);
  for (std::size_t row = 0; row + 1 < h; row += 2) {
    const std::uint8_t* top = rgba.data() + row * w * 4;
    const std::uint8_t* bottom = top + w * 4;
    std::uint8_t* y_top = y_plane + row * w;
    std::uint8_t* y_bottom = y_top + w;
    std::uint8_t* u = u_plane + (row / 2) * cw;
    std::uint8_t* v = v_plane + (row / 2) * cw;
    for (std::size_t x = 0; x < cw; ++x) {
      const std::uint8_t* a = top + x * 8;
      const std::uint8_t* b = bottom + x * 8;
      y_top[2 * x] = luma(a);
      y_top[2 * x + 1] = luma(a + 4);
      y_bottom[2 * x] = luma(b);
      y_bottom[2 * x + 1] = luma(b + 4);
      const int r = a[0] + a[4] + b[0] + b[4], g = a[1] + a[5] + b[1] + b[5], bl = a[2] + a[6] + b[2] + b[6];
      u[x] = chroma(r, g, bl, kUr, kUg, kUb);
      v[x] = chroma(r, g, bl, kVr, kVg, kVb);
    }
  }
}

}  // namespace vl_media::writer
