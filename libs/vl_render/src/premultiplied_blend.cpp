#include "premultiplied_blend.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "texel_pair_blend.h"

namespace vl_render {
namespace {

constexpr std::uint32_t kOverlayMode = 8;
// How near to a rounding boundary, in 1/256 of a texel, a weight is taken to be in doubt: the
// rasteriser works the coordinate out in single precision from its own interpolation.
constexpr double kWeightDoubt = 0.25;

// One axis: the first texel of a pixel's pair, relative to the pixel, and the second's weight.
std::optional<std::pair<std::int32_t, std::uint16_t>> axis_shift(double start) {
  // Pixel x's centre lies at texel coordinate x + 0.5 - start, less the half-texel shift.
  const double first = std::floor(-start);
  const double fixed = (-start - first) * 256;
  if (std::abs(fixed - std::floor(fixed) - 0.5) < kWeightDoubt) return std::nullopt;
  const auto weight = std::int32_t(std::nearbyint(fixed));
  if (weight == 256) return std::pair{std::int32_t(first) + 1, std::uint16_t(0)};
  return std::pair{std::int32_t(first), std::uint16_t(weight)};
}

// Four lanes of `v` (16-bit) over the four channels of `dst`, as the rasteriser blends.
__m128i over_pixel(__m128i src, __m128i dst) {
  const __m128i alpha = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i t = _mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(255), alpha));
  const __m128i product =
      _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
  return _mm_adds_epu16(src, product);
}

}  // namespace

std::optional<TexelShift> blends_shifted(const Params& p, std::uint32_t width, std::uint32_t height) {
  if (p.mode != kOverlayMode || p.extra[0] > 0 || p.extra[1] > 0 || p.alpha != 1.0f || p.mirror != 0) return {};
  if (p.uv != std::array<float, 4>{0, 0, 1, 1} || p.dst[2] != float(width) || p.dst[3] != float(height)) return {};
  const auto x = axis_shift(p.dst[0]), y = axis_shift(p.dst[1]);
  if (!x || !y) return std::nullopt;
  return TexelShift{x->first, y->first, x->second, y->second};
}

PixelBox unclamped_pixels(const TexelShift& shift, const PixelBox& box, std::uint32_t width, std::uint32_t height) {
  // Both texels of each pair inside: 0 <= x + dx and x + dx + 1 <= width - 1.
  return intersection(box, PixelBox{-shift.dx, -shift.dy, std::int32_t(width) - 1 - shift.dx,
                                    std::int32_t(height) - 1 - shift.dy});
}

void blend_premultiplied(const PictureRows& picture, const TexelShift& shift, const PixelBox& box,
                         TargetRows target) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i across = pair_weights(shift.wx);
  const __m128i down = pair_weights(shift.wy);
  const __m128i half = _mm_set1_epi16(128);
  for (std::int32_t y = box.y0; y < box.y1; ++y) {
    const std::uint8_t* top = picture.pixels + std::size_t(y + shift.dy) * picture.row_bytes;
    const std::uint8_t* bottom = top + picture.row_bytes;
    std::uint8_t* out = target.pixels + std::size_t(y) * target.row_bytes;
    for (std::int32_t x = box.x0; x < box.x1; ++x) {
      const std::size_t at = std::size_t(x + shift.dx) * 4;
      const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + at)), zero);
      const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + at)), zero);
      // Each row's pair across (upper's four channels, then lower's), then the two down.
      const __m128i rows = blend_halves(_mm_mullo_epi16(upper, across), _mm_mullo_epi16(lower, across));
      const __m128i weighted = _mm_mullo_epi16(rows, down);
      const __m128i src =
          _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(weighted, _mm_unpackhi_epi64(weighted, weighted)), half), 8);
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, out + std::size_t(x) * 4, 4);
      const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero);
      const __m128i blended = over_pixel(src, dst);
      const int result = _mm_cvtsi128_si32(_mm_packus_epi16(blended, blended));
      std::memcpy(out + std::size_t(x) * 4, &result, 4);
    }
  }
}

}  // namespace vl_render
