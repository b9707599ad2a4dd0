#include "gradient_fill.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace vl_render {
namespace {

constexpr std::uint32_t kGradientMode = 2;

// std::clamp(v, 0, 1) four at a time, a NaN kept as it is: MAXPS and MINPS hand back their
// second operand where either is NaN.
__m128 clamp01_x4(__m128 v) { return _mm_min_ps(_mm_set1_ps(1), _mm_max_ps(_mm_setzero_ps(), v)); }

// lrint(clamp(v, 0, 1) x 255) to a byte, four at a time, in the current rounding mode as
// lrint takes it; a NaN gives 0, as lrint's result cast to a byte does.
__m128i unorm8_x4(__m128 v) {
  return _mm_and_si128(_mm_cvtps_epi32(_mm_mul_ps(clamp01_x4(v), _mm_set1_ps(255))), _mm_set1_epi32(0xff));
}

}  // namespace

bool gradient_drawn_on_cpu(const Params& p) { return p.mode == kGradientMode && p.stop_count >= 1; }

// Each pixel takes the program's own steps: s = ((x + 0.5) / width - start) . line / |line|^2,
// clamped to [0, 1]; the colour starts at stop 0 and moves to each later stop whose
// predecessor starts at or below s, by clamp((s - a) / max(b - a, 1e-5), 0, 1). The products
// along a row and down a column are worked out once, which leaves every sum and product of
// a pixel as it was; four pixels go at a time.
void draw_gradient(const Params& p, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out) {
  out.resize(std::size_t{width} * height * 4);
  if (width == 0 || height == 0) return;
  const std::uint32_t count = std::min(p.stop_count, kMaxStops);
  std::array<float, kMaxStops> inverse_span{};
  for (std::uint32_t i = 1; i < kMaxStops; ++i) {
    inverse_span[i] = 1.0f / std::max(p.stops[i][3] - p.stops[i - 1][3], 0.00001f);
  }
  const float line_x = p.grad_end[0] - p.grad_start[0], line_y = p.grad_end[1] - p.grad_start[1];
  const float inverse_length = 1.0f / std::max(line_x * line_x + line_y * line_y, 0.000001f);
  // The columns' share of s, padded to whole groups of four.
  const std::uint32_t groups = (width + 3) / 4;
  std::vector<float> across(std::size_t{groups} * 4);
  for (std::uint32_t x = 0; x < groups * 4; ++x) {
    across[x] = ((float(x) + 0.5f) / p.out_size[0] - p.grad_start[0]) * line_x;
  }
  const __m128i alpha = _mm_slli_epi32(unorm8_x4(_mm_set1_ps(p.alpha)), 24);
  const __m128 opacity = _mm_set1_ps(p.alpha);
  struct Step {
    __m128 from, inverse_span;
    __m128 base[3], delta[3];
  };
  Step steps[kMaxStops] = {};
  for (std::uint32_t i = 1; i < count; ++i) {
    const auto& a = p.stops[i - 1];
    const auto& b = p.stops[i];
    steps[i].from = _mm_set1_ps(a[3]);
    steps[i].inverse_span = _mm_set1_ps(inverse_span[i]);
    for (int ch = 0; ch < 3; ++ch) {
      steps[i].base[ch] = _mm_set1_ps(a[ch]);
      steps[i].delta[ch] = _mm_set1_ps(b[ch] - a[ch]);
    }
  }
  std::uint8_t* o = out.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    const __m128 down = _mm_set1_ps(((float(y) + 0.5f) / p.out_size[1] - p.grad_start[1]) * line_y);
    for (std::uint32_t g = 0; g < groups; ++g) {
      const __m128 s = clamp01_x4(_mm_mul_ps(_mm_add_ps(_mm_loadu_ps(&across[std::size_t{g} * 4]), down),
                                          _mm_set1_ps(inverse_length)));
      __m128 c[3] = {_mm_set1_ps(p.stops[0][0]), _mm_set1_ps(p.stops[0][1]), _mm_set1_ps(p.stops[0][2])};
      for (std::uint32_t i = 1; i < count; ++i) {
        const Step& st = steps[i];
        const __m128 f = clamp01_x4(_mm_mul_ps(_mm_sub_ps(s, st.from), st.inverse_span));
        const __m128 past = _mm_cmpge_ps(s, st.from);
        for (int ch = 0; ch < 3; ++ch) {
          const __m128 mixed = _mm_add_ps(st.base[ch], _mm_mul_ps(st.delta[ch], f));
          c[ch] = _mm_or_ps(_mm_and_ps(past, mixed), _mm_andnot_ps(past, c[ch]));
        }
      }
      const __m128i rgba = _mm_or_si128(
          _mm_or_si128(unorm8_x4(_mm_mul_ps(c[0], opacity)), _mm_slli_epi32(unorm8_x4(_mm_mul_ps(c[1], opacity)), 8)),
          _mm_or_si128(_mm_slli_epi32(unorm8_x4(_mm_mul_ps(c[2], opacity)), 16), alpha));
      const std::uint32_t pixels = std::min<std::uint32_t>(4, width - g * 4);
      if (pixels == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), rgba);
      } else {
        std::uint8_t last[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last), rgba);
        std::memcpy(o, last, std::size_t{pixels} * 4);
      }
      o += std::size_t{pixels} * 4;
    }
  }
}

}  // namespace vl_render
