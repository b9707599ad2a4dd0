#include "blur_copy_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vl_render {
namespace {

// An 8-bit texel's channel as the rasteriser's shaders read it.
float copy_texel_value(std::uint8_t b) { return float(b) * (1.0f / 255.0f); }

// A shader's output channel as the rasteriser stores it in 8 bits: clamped, scaled by 255/256
// and added to 2^15, where a float's last eight bits are whole 256ths, which then hold it
// rounded to nearest (ties to even).
std::uint8_t copy_stored_value(float x) {
  const float r = std::clamp(x, 0.0f, 1.0f) * (255.0f / 256.0f) + 32768.0f;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &r, sizeof bits);
  return std::uint8_t(bits & 255);
}

// One axis of the rasteriser's bilinear tap at texture coordinate `coord` of `size` texels:
// the coordinate in 256ths of a texel, rounded, less the half texel; texels `first` and the
// next, the second weighted `weight` of 256. Clamped to the edge texels.
struct CopyLinearTap {
  std::int32_t first = 0, second = 0;
  std::uint16_t weight = 0;
};
CopyLinearTap copy_linear_tap(float coord, std::uint32_t size) {
  const float scaled = coord * float(size * 256);
  const auto fixed = std::int64_t(std::nearbyint(scaled)) - 128;
  const auto last = std::int32_t(size) - 1;
  const auto first = std::int32_t(fixed >> 8);
  const auto weight = std::uint16_t(fixed & 255);
  return {std::clamp(first, 0, last), std::clamp(first + 1, 0, last), weight};
}

int copy_lerp(int a, int b, int weight) { return (a * (256 - weight) + b * weight + 128) >> 8; }

// The bilinear tap's four channels as the shader reads them.
void copy_bilinear(const PictureRows& picture, const CopyLinearTap& x, const CopyLinearTap& y, float* out) {
  const std::uint8_t* top = picture.pixels + std::size_t(y.first) * picture.row_bytes;
  const std::uint8_t* bottom = picture.pixels + std::size_t(y.second) * picture.row_bytes;
  for (int c = 0; c < 4; ++c) {
    const int upper = copy_lerp(top[std::size_t(x.first) * 4 + std::size_t(c)], top[std::size_t(x.second) * 4 + std::size_t(c)], x.weight);
    const int lower =
        copy_lerp(bottom[std::size_t(x.first) * 4 + std::size_t(c)], bottom[std::size_t(x.second) * 4 + std::size_t(c)], x.weight);
    out[c] = copy_texel_value(std::uint8_t(copy_lerp(upper, lower, y.weight)));
  }
}

// The two taps of a copy pixel along one axis: its centre less and plus a quarter of its
// footprint, each held within lo..hi.
struct CopyTapPair {
  CopyLinearTap minus, plus;
};
std::vector<CopyTapPair> copy_axis_taps(std::uint32_t count, float origin, float step, float lo, float hi,
                                        std::uint32_t size) {
  std::vector<CopyTapPair> taps(count);
  const float quarter = step * 0.25f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float centre = origin + (float(i) + 0.5f) * step;
    taps[i] = {copy_linear_tap(std::clamp(centre - quarter, lo, hi), size),
               copy_linear_tap(std::clamp(centre + quarter, lo, hi), size)};
  }
  return taps;
}

// One separable pass over `from` (w x h texels as the shader reads them) along `dx`, `dy`:
// the weighted sum of the texel and its `taps` neighbours each side, the edge texel repeated.
void copy_pass(const std::vector<float>& from, std::uint32_t w, std::uint32_t h, int dx, int dy,
               const BlurCopyPlan::Pass& pass, std::vector<float>& sums) {
  sums.resize(from.size());
  const int last_x = int(w) - 1, last_y = int(h) - 1;
  for (int y = 0; y < int(h); ++y) {
    for (int x = 0; x < int(w); ++x) {
      const float* centre = &from[(std::size_t(y) * w + std::size_t(x)) * 4];
      float sum[4];
      for (int c = 0; c < 4; ++c) sum[c] = centre[c] * pass.weights[0];
      for (int k = 1; k <= pass.taps; ++k) {
        const std::size_t ahead =
            std::size_t(std::clamp(y + dy * k, 0, last_y)) * w + std::size_t(std::clamp(x + dx * k, 0, last_x));
        const std::size_t behind =
            std::size_t(std::clamp(y - dy * k, 0, last_y)) * w + std::size_t(std::clamp(x - dx * k, 0, last_x));
        for (int c = 0; c < 4; ++c) sum[c] += (from[ahead * 4 + std::size_t(c)] + from[behind * 4 + std::size_t(c)]) * pass.weights[std::size_t(k)];
      }
      std::copy(sum, sum + 4, &sums[(std::size_t(y) * w + std::size_t(x)) * 4]);
    }
  }
}

}  // namespace

void blur_copy_on_cpu(const PictureRows& picture, const BlurCopyPlan& plan, std::vector<std::uint8_t>& out) {
  const std::uint32_t w = plan.width, h = plan.height;
  const std::vector<CopyTapPair> columns = copy_axis_taps(w, plan.origin[0], plan.step[0], plan.lo[0], plan.hi[0], picture.width);
  const std::vector<CopyTapPair> rows = copy_axis_taps(h, plan.origin[1], plan.step[1], plan.lo[1], plan.hi[1], picture.height);

  // The downscale: each pixel the mean of its four taps, stored in 8 bits and read back.
  std::vector<float> texels(std::size_t(w) * h * 4), sums;
  for (std::uint32_t j = 0; j < h; ++j) {
    for (std::uint32_t i = 0; i < w; ++i) {
      float taps[4][4];
      copy_bilinear(picture, columns[i].minus, rows[j].minus, taps[0]);
      copy_bilinear(picture, columns[i].plus, rows[j].minus, taps[1]);
      copy_bilinear(picture, columns[i].minus, rows[j].plus, taps[2]);
      copy_bilinear(picture, columns[i].plus, rows[j].plus, taps[3]);
      float* texel = &texels[(std::size_t(j) * w + i) * 4];
      for (int c = 0; c < 4; ++c) {
        texel[c] = copy_texel_value(copy_stored_value(0.25f * (taps[0][c] + taps[1][c] + taps[2][c] + taps[3][c])));
      }
    }
  }

  copy_pass(texels, w, h, 1, 0, plan.across, sums);
  for (std::size_t k = 0; k < sums.size(); ++k) texels[k] = copy_texel_value(copy_stored_value(sums[k]));
  copy_pass(texels, w, h, 0, 1, plan.down, sums);

  // The tint mixed in, the copy opaque.
  out.resize(std::size_t(w) * h * 4);
  const float keep = 1.0f - plan.tint_amount;
  for (std::size_t p = 0; p < std::size_t(w) * h; ++p) {
    for (std::size_t c = 0; c < 3; ++c) {
      out[p * 4 + c] = copy_stored_value(sums[p * 4 + c] * keep + plan.tint[c] * plan.tint_amount);
    }
    out[p * 4 + 3] = 255;
  }
}

}  // namespace vl_render
