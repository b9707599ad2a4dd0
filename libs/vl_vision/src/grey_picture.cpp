/*
 * Turns a four-byte-per-pixel colour frame into a small grey picture and chooses one face from a
 * list. grey_size settles the output size, and to_gray averages the source pixels under each
 * output pixel into the caller's buffer. pick_face works on a finished list. No state is kept
 * between calls.
 */
#include "vl_vision/face_detector.h"

#include <algorithm>
#include <cmath>

namespace vl_vision {
namespace {

std::uint32_t scaled_side(std::uint32_t side, double scale) {
  const double r = std::round(side * scale);  // halves away from zero
  const auto n = static_cast<std::uint32_t>(std::clamp(r, 0.0, 4294967295.0));
  return std::max<std::uint32_t>(n, 1);
}

}  // namespace

GreySize grey_size(std::uint32_t width, std::uint32_t height) {
  // Only the width sets the scale. A width of 0 divides to infinity, the scale becomes 1, and
  // scaled_side lifts the side to 1.
  const double scale = std::min(320.0 / width, 1.0);
  return {scaled_side(width, scale), scaled_side(height, scale)};
}

void to_gray(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height, bool bgra,
             std::uint32_t out_width, std::uint32_t out_height, std::vector<std::uint8_t>& out) {
  out.assign(std::size_t{out_width} * out_height, 0);
  const std::size_t r_at = bgra ? 2 : 0, b_at = bgra ? 0 : 2;
  // Every output pixel covers at least one source pixel.
  auto span_of = [](std::uint64_t i, std::uint64_t n_out, std::uint64_t n_in) {
    // Neighbouring spans meet without gaps when shrinking: 5 source pixels into 2 give 0..2 and
    // 2..5.
    const std::uint64_t lo = n_in * i / n_out;
    const std::uint64_t hi = std::min(std::max(lo + 1, n_in * (i + 1) / n_out), n_in);
    return std::pair{lo, hi};
  };
  for (std::uint32_t i = 0; i < out_height; ++i) {
    const auto [r0, r1] = span_of(i, out_height, height);
    for (std::uint32_t j = 0; j < out_width; ++j) {
      const auto [c0, c1] = span_of(j, out_width, width);
      std::uint64_t sum = 0;
      for (std::uint64_t r = r0; r < r1; ++r) {
        const std::uint8_t* row = pixels.data() + r * width * 4;
        for (std::uint64_t c = c0; c < c1; ++c) {
          const std::uint8_t* px = row + c * 4;
          // The weights add up to 256, so white sums to 255 * 256 and divides back to exactly 255.
          sum += 77u * px[r_at] + 150u * px[1] + 29u * px[b_at];
        }
      }
      const std::uint64_t value = sum / (256 * (r1 - r0) * (c1 - c0));
      out[std::size_t{i} * out_width + j] = static_cast<std::uint8_t>(std::min<std::uint64_t>(value, 255));
    }
  }
}

std::optional<DetectedFace> pick_face(std::span<const DetectedFace> faces) {
  std::optional<DetectedFace> best;
  double best_area = 0;
  for (const DetectedFace& f : faces) {
    const double area = static_cast<double>(f.width) * static_cast<double>(f.height);
    // With equal area and score, >= lets the later face win.
    if (!best || area > best_area || (area == best_area && f.score >= best->score)) {
      best = f;
      best_area = area;
    }
  }
  return best;
}

}  // namespace vl_vision
