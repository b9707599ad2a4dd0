#include "blur_copy_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "texel_pair_blend.h"

namespace vl_render {
namespace {

// One axis of the rasteriser's bilinear tap at texture coordinate `coord` of `size` texels:
// the coordinate in 256ths of a texel, rounded, less the half texel; texels `first` and the
// next, the second weighted `weight` of 256. Clamped to the edge texels, which is the first
// texel whole before the picture and the last whole beyond it.
struct CopyLinearTap {
  std::int32_t first = 0;
  std::uint16_t weight = 0;
};
CopyLinearTap copy_linear_tap(float coord, std::uint32_t size) {
  const float scaled = coord * float(size * 256);
  const auto fixed = std::int64_t(std::nearbyint(scaled)) - 128;
  const auto first = std::int32_t(fixed >> 8);
  const auto last_pair = std::max(std::int32_t(size) - 2, 0);
  if (first < 0) return {0, 0};
  if (first > last_pair) return {last_pair, std::uint16_t(size > 1 ? 256 : 0)};
  return {first, std::uint16_t(fixed & 255)};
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
    taps[i] = {minus, plus, pair_weights(minus.weight), pair_weights(plus.weight)};
  }
}

// The bilinear taps at column taps `x.minus` and `x.plus` on row tap `y` (each with its
// weights), as the shader reads their four channels: each row's two texels blended across,
// then the two rows.
struct CopyTapValues {
  __m128 minus, plus;
};
__m128i copy_rows_across(const std::uint8_t* top, std::size_t row_bytes, __m128i x_weights) {
  const __m128i texels = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + row_bytes)));
  const __m128i zero = _mm_setzero_si128();
  return blend_halves(_mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), x_weights),
                         _mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), x_weights));
}
CopyTapValues copy_bilinear(const PictureRows& picture, const CopyTapPair& x, const CopyLinearTap& y,
                            __m128i y_weights) {
  const std::uint8_t* row = picture.pixels + std::size_t(y.first) * picture.row_bytes;
  const __m128i minus = copy_rows_across(row + std::size_t(x.minus.first) * 4, picture.row_bytes, x.minus_weights);
  const __m128i plus = copy_rows_across(row + std::size_t(x.plus.first) * 4, picture.row_bytes, x.plus_weights);
  const __m128i both = blend_halves(_mm_mullo_epi16(minus, y_weights), _mm_mullo_epi16(plus, y_weights));
  return {copy_texel_values(both), copy_texel_values(_mm_unpackhi_epi64(both, both))};
}

// One pixel of a pass: the texel at `centre` weighted, then each pair of texels k either side
// summed and weighted, in the shader's order (texels four floats apart).
__m128 copy_pass_sum(const float* centre, const BlurCopyPlan::Pass& pass) {
  __m128 sum = _mm_mul_ps(_mm_loadu_ps(centre), _mm_set1_ps(pass.weights[0]));
  for (int k = 1; k <= pass.taps; ++k) {
    const __m128 pair = _mm_add_ps(_mm_loadu_ps(centre + k * 4), _mm_loadu_ps(centre - k * 4));
    sum = _mm_add_ps(sum, _mm_mul_ps(pair, _mm_set1_ps(pass.weights[std::size_t(k)])));
  }
  return sum;
}

struct CopyScratch {
  std::vector<CopyTapPair> columns, rows;
  std::vector<float> padded, between, sums;
};
CopyScratch& copy_scratch() {
  thread_local CopyScratch s;
  return s;
}

}  // namespace

void blur_copy_on_cpu(const PictureRows& picture, const BlurCopyPlan& plan, std::vector<std::uint8_t>& out) {
  const std::uint32_t w = plan.width, h = plan.height;
  const std::size_t row_floats = std::size_t(w) * 4;
  CopyScratch& s = copy_scratch();
  copy_axis_taps(w, plan.origin[0], plan.step[0], plan.lo[0], plan.hi[0], picture.width, s.columns);
  copy_axis_taps(h, plan.origin[1], plan.step[1], plan.lo[1], plan.hi[1], picture.height, s.rows);
  s.between.resize(row_floats * h);
  out.resize(row_floats * h);

  // The downscale, each pixel the mean of its four taps stored in 8 bits, and then across, a
  // row at a time, with its edge texels repeated `taps` times either side.
  const auto side = std::size_t(plan.across.taps);
  s.padded.resize((std::size_t(w) + 2 * side) * 4);
  float* row = &s.padded[side * 4];
  for (std::uint32_t j = 0; j < h; ++j) {
    const CopyTapPair& y = s.rows[j];
    for (std::uint32_t i = 0; i < w; ++i) {
      const CopyTapValues above = copy_bilinear(picture, s.columns[i], y.minus, y.minus_weights);
      const CopyTapValues below = copy_bilinear(picture, s.columns[i], y.plus, y.plus_weights);
      const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(above.minus, above.plus), below.minus), below.plus);
      _mm_storeu_ps(row + std::size_t(i) * 4, copy_stored_and_read(_mm_mul_ps(_mm_set1_ps(0.25f), sum)));
    }
    for (std::size_t k = 0; k < side; ++k) {
      std::copy(row, row + 4, &s.padded[k * 4]);
      std::copy(row + row_floats - 4, row + row_floats, &s.padded[(side + w + k) * 4]);
    }
    float* into = &s.between[row_floats * j];
    for (std::uint32_t i = 0; i < w; ++i) {
      _mm_storeu_ps(into + std::size_t(i) * 4, copy_stored_and_read(copy_pass_sum(row + std::size_t(i) * 4, plan.across)));
    }
  }

  // Down, with the tint mixed in and the copy made opaque: each row's sums gathered a pair of
  // rows at a time, in the order the shader adds them.
  const __m128 keep = _mm_set1_ps(1.0f - plan.tint_amount);
  const __m128 tint = _mm_mul_ps(_mm_setr_ps(plan.tint[0], plan.tint[1], plan.tint[2], 0), _mm_set1_ps(plan.tint_amount));
  const int last = int(h) - 1;
  const auto row_at = [&](int y) { return &s.between[row_floats * std::size_t(std::clamp(y, 0, last))]; };
  s.sums.resize(row_floats);
  float* sums = s.sums.data();
  for (int j = 0; j < int(h); ++j) {
    const float* centre = row_at(j);
    const __m128 w0 = _mm_set1_ps(plan.down.weights[0]);
    for (std::size_t at = 0; at < row_floats; at += 4) _mm_storeu_ps(sums + at, _mm_mul_ps(_mm_loadu_ps(centre + at), w0));
    for (int k = 1; k <= plan.down.taps; ++k) {
      const float* ahead = row_at(j + k);
      const float* behind = row_at(j - k);
      const __m128 wk = _mm_set1_ps(plan.down.weights[std::size_t(k)]);
      for (std::size_t at = 0; at < row_floats; at += 4) {
        const __m128 pair = _mm_add_ps(_mm_loadu_ps(ahead + at), _mm_loadu_ps(behind + at));
        _mm_storeu_ps(sums + at, _mm_add_ps(_mm_loadu_ps(sums + at), _mm_mul_ps(pair, wk)));
      }
    }
    std::uint8_t* into = &out[row_floats * std::size_t(j)];
    for (std::size_t at = 0; at < row_floats; at += 4) {
      const __m128i stored = copy_stored_values(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(sums + at), keep), tint));
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(stored, stored), _mm_setzero_si128());
      const std::uint32_t pixel = std::uint32_t(_mm_cvtsi128_si32(bytes)) | 0xff000000u;
      std::memcpy(into + at, &pixel, 4);
    }
  }
}

}  // namespace vl_render
