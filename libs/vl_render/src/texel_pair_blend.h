#pragma once
// The 8-bit step of the rasteriser's bilinear filter that the CPU paths drawing as it does
// share: two texels' channels weighted 256 - w and w, the sum rounded and shifted back.

#include <cstdint>

#include <emmintrin.h>

namespace vl_render {

// 256 - w in lanes 0..3 and w in lanes 4..7: the weights of a texel pair's four channels each.
inline __m128i pair_weights(std::uint16_t w) {
  const auto keep = short(256 - w), take = short(w);
  return _mm_setr_epi16(keep, keep, keep, keep, take, take, take, take);
}

// (x * (256 - w) + y * w + 128) >> 8 for the halves x | y of each of the products `low` and
// `high`, as one vector: the four channels of `low`'s blend, then those of `high`'s. They fit
// 16 bits throughout.
inline __m128i blend_halves(__m128i low, __m128i high) {
  const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

}  // namespace vl_render
