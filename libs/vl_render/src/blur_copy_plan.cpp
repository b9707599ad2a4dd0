#include "blur_copy_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

namespace vl_render {
namespace {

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

// 16-bit lanes 0..3 of `pair` blended with lanes 4..7 by `weights` ((256 - w) four times,
// then w four times): (x * (256 - w) + y * w + 128) >> 8, which fits 16 bits throughout.
__m128i copy_blend(__m128i pair, __m128i weights) {
  const __m128i products = _mm_mullo_epi16(pair, weights);
  const __m128i sum = _mm_add_epi16(products, _mm_srli_si128(products, 8));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}
__m128i copy_weights(std::uint16_t w) {
  const auto keep = short(256 - w), take = short(w);
  return _mm_setr_epi16(keep, keep, keep, keep, take, take, take, take);
}
__m128i copy_texel_pair(const std::uint8_t* row, const CopyLinearTap& x) {
  std::int32_t first = 0, second = 0;
  std::memcpy(&first, row + std::size_t(x.first) * 4, 4);
  std::memcpy(&second, row + std::size_t(x.second) * 4, 4);
  return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second)),
                           _mm_setzero_si128());
}

// The four channels of an 8-bit texel (16-bit lanes 0..3) as the shader reads them.
__m128 copy_texel_values(__m128i lanes) {
  return _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lanes, _mm_setzero_si128())), _mm_set1_ps(1.0f / 255.0f));
}
// Four output channels as the rasteriser stores them in 8 bits (in 32-bit lanes): clamped,
// scaled by 255/256 and added to 2^15, where a float's last eight bits are whole 256ths, which
// then hold it rounded to nearest (ties to even).
__m128i copy_stored_values(__m128 x) {
  const __m128 clamped = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128 r = _mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f / 256.0f)), _mm_set1_ps(32768.0f));
  return _mm_and_si128(_mm_castps_si128(r), _mm_set1_epi32(255));
}
// The same read back as the next pass reads its texels.
__m128 copy_stored_and_read(__m128 x) {
  return _mm_mul_ps(_mm_cvtepi32_ps(copy_stored_values(x)), _mm_set1_ps(1.0f / 255.0f));
}

// One axis of a copy pixel's taps: its centre less and plus a quarter of its footprint, each
// held within lo..hi, with the weights their blends take.
struct CopyTapPair {
  CopyLinearTap minus, plus;
  __m128i minus_weights, plus_weights;
};
void copy_axis_taps(std::uint32_t count, float origin, float step, float lo, float hi, std::uint32_t size,
                    std::vector<CopyTapPair>& taps) {
  taps.resize(count);
  const float quarter = step * 0.25f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float centre = origin + (float(i) + 0.5f) * step;
    const CopyLinearTap minus = copy_linear_tap(std::clamp(centre - quarter, lo, hi), size);
    const CopyLinearTap plus = copy_linear_tap(std::clamp(centre + quarter, lo, hi), size);
    taps[i] = {minus, plus, copy_weights(minus.weight), copy_weights(plus.weight)};
  }
}

// The bilinear tap at column tap `x` and row tap `y` (the weights of each given), as the
// shader reads its four channels.
__m128 copy_bilinear(const PictureRows& picture, const CopyLinearTap& x, __m128i x_weights, const CopyLinearTap& y,
                     __m128i y_weights) {
  const std::uint8_t* top = picture.pixels + std::size_t(y.first) * picture.row_bytes;
  const std::uint8_t* bottom = picture.pixels + std::size_t(y.second) * picture.row_bytes;
  const __m128i upper = copy_blend(copy_texel_pair(top, x), x_weights);
  const __m128i lower = copy_blend(copy_texel_pair(bottom, x), x_weights);
  return copy_texel_values(copy_blend(_mm_unpacklo_epi64(upper, lower), y_weights));
}

// One pixel of a pass: `centre` weighted, then each pair of texels k either side summed and
// weighted, in the shader's order (`ahead(k)`, `behind(k)` point at their four channels).
template <class Ahead, class Behind>
__m128 copy_pass_sum(const float* centre, const BlurCopyPlan::Pass& pass, const Ahead& ahead, const Behind& behind) {
  __m128 sum = _mm_mul_ps(_mm_loadu_ps(centre), _mm_set1_ps(pass.weights[0]));
  for (int k = 1; k <= pass.taps; ++k) {
    const __m128 pair = _mm_add_ps(_mm_loadu_ps(ahead(k)), _mm_loadu_ps(behind(k)));
    sum = _mm_add_ps(sum, _mm_mul_ps(pair, _mm_set1_ps(pass.weights[std::size_t(k)])));
  }
  return sum;
}

// Rows of the copy a piece of a pass takes: few, so that the helpers share a small copy evenly.
constexpr std::uint32_t kCopyRowsAPiece = 4;

// Runs `rows(from, to)` over the copy's `count` rows in pieces, on `workers` where given.
template <class Rows>
void copy_in_pieces(std::uint32_t count, BandWorkers* workers, const Rows& rows) {
  const std::size_t pieces = (count + kCopyRowsAPiece - 1) / kCopyRowsAPiece;
  const auto piece = [&](std::size_t k) {
    const auto from = std::uint32_t(k) * kCopyRowsAPiece;
    rows(from, std::min(from + kCopyRowsAPiece, count));
  };
  if (!workers) {
    for (std::size_t k = 0; k < pieces; ++k) piece(k);
    return;
  }
  workers->run(pieces, piece);
}

struct CopyScratch {
  std::vector<CopyTapPair> columns, rows;
  std::vector<float> texels, between;
};
CopyScratch& copy_scratch() {
  thread_local CopyScratch s;
  return s;
}

}  // namespace

void blur_copy_on_cpu(const PictureRows& picture, const BlurCopyPlan& plan, BandWorkers* workers,
                      std::vector<std::uint8_t>& out) {
  const std::uint32_t w = plan.width, h = plan.height;
  const std::size_t row_floats = std::size_t(w) * 4;
  CopyScratch& s = copy_scratch();
  copy_axis_taps(w, plan.origin[0], plan.step[0], plan.lo[0], plan.hi[0], picture.width, s.columns);
  copy_axis_taps(h, plan.origin[1], plan.step[1], plan.lo[1], plan.hi[1], picture.height, s.rows);
  s.texels.resize(row_floats * h);
  s.between.resize(row_floats * h);
  out.resize(row_floats * h);

  // The downscale: each pixel the mean of its four taps, stored in 8 bits.
  copy_in_pieces(h, workers, [&](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t j = from; j < to; ++j) {
      const CopyTapPair& y = s.rows[j];
      float* row = &s.texels[row_floats * j];
      for (std::uint32_t i = 0; i < w; ++i) {
        const CopyTapPair& x = s.columns[i];
        const __m128 a = copy_bilinear(picture, x.minus, x.minus_weights, y.minus, y.minus_weights);
        const __m128 b = copy_bilinear(picture, x.plus, x.plus_weights, y.minus, y.minus_weights);
        const __m128 c = copy_bilinear(picture, x.minus, x.minus_weights, y.plus, y.plus_weights);
        const __m128 d = copy_bilinear(picture, x.plus, x.plus_weights, y.plus, y.plus_weights);
        const __m128 mean = _mm_mul_ps(_mm_set1_ps(0.25f), _mm_add_ps(_mm_add_ps(_mm_add_ps(a, b), c), d));
        _mm_storeu_ps(row + std::size_t(i) * 4, copy_stored_and_read(mean));
      }
    }
  });

  // Across: each row with its edge texels repeated `taps` times either side.
  const auto side = std::size_t(plan.across.taps);
  copy_in_pieces(h, workers, [&](std::uint32_t from, std::uint32_t to) {
    thread_local std::vector<float> padded;
    padded.resize((std::size_t(w) + 2 * side) * 4);
    for (std::uint32_t j = from; j < to; ++j) {
      const float* row = &s.texels[row_floats * j];
      for (std::size_t k = 0; k < side; ++k) {
        std::copy(row, row + 4, &padded[k * 4]);
        std::copy(row + row_floats - 4, row + row_floats, &padded[(side + w + k) * 4]);
      }
      std::copy(row, row + row_floats, &padded[side * 4]);
      float* into = &s.between[row_floats * j];
      for (std::uint32_t i = 0; i < w; ++i) {
        const float* centre = &padded[(side + i) * 4];
        const __m128 sum = copy_pass_sum(
            centre, plan.across, [&](int k) { return centre + k * 4; }, [&](int k) { return centre - k * 4; });
        _mm_storeu_ps(into + std::size_t(i) * 4, copy_stored_and_read(sum));
      }
    }
  });

  // Down, with the tint mixed in and the copy made opaque.
  const __m128 keep = _mm_set1_ps(1.0f - plan.tint_amount);
  const __m128 tint = _mm_mul_ps(_mm_setr_ps(plan.tint[0], plan.tint[1], plan.tint[2], 0), _mm_set1_ps(plan.tint_amount));
  const int last = int(h) - 1;
  const auto row_at = [&](int y) { return &s.between[row_floats * std::size_t(std::clamp(y, 0, last))]; };
  copy_in_pieces(h, workers, [&](std::uint32_t from, std::uint32_t to) {
    for (int j = int(from); j < int(to); ++j) {
      const float* centre_row = row_at(j);
      std::uint8_t* into = &out[row_floats * std::size_t(j)];
      for (std::uint32_t i = 0; i < w; ++i) {
        const std::size_t at = std::size_t(i) * 4;
        const __m128 sum = copy_pass_sum(
            centre_row + at, plan.down, [&](int k) { return row_at(j + k) + at; },
            [&](int k) { return row_at(j - k) + at; });
        const __m128i stored = copy_stored_values(_mm_add_ps(_mm_mul_ps(sum, keep), tint));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(stored, stored), _mm_setzero_si128());
        const std::uint32_t pixel = std::uint32_t(_mm_cvtsi128_si32(bytes)) | 0xff000000u;
        std::memcpy(into + at, &pixel, 4);
      }
    }
  });
}

}  // namespace vl_render
