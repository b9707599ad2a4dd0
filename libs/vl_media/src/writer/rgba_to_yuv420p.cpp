#include "rgba_to_yuv420p.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VL_RGBA_TO_YUV_AVX2 1
#endif

namespace vl_media::writer {
namespace {

// The BT.709 studio-range matrix in 16-bit fixed point, for R, G, B of 0..255: Y is
// 16 + 219 (0.2126 R + 0.7152 G + 0.0722 B) / 255; U and V are 128 + 224 (B - Y') / (1.8556 x 255)
// and 128 + 224 (R - Y') / (1.5748 x 255). The U and V rows each sum to 0, so grey stays 128.
constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int kUr = -6596, kUg = -22189, kUb = 28785;
constexpr int kVr = 28785, kVg = -26145, kVb = -2640;
constexpr int kYOffset = (16 << 16) + (1 << 15), kChromaOffset = (128 << 18) + (1 << 17);

// Pixels [from, width) of a row's Y.
void luma_row(const std::uint8_t* __restrict rgba, std::uint8_t* __restrict y, std::size_t from, std::size_t width) {
  for (std::size_t x = from; x < width; ++x) {
    const int r = rgba[4 * x], g = rgba[4 * x + 1], b = rgba[4 * x + 2];
    y[x] = static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + kYOffset) >> 16);
  }
}

// Blocks [from, blocks) of a row of blocks. Of the sums of a block's four pixels: shifted by
// two more bits, which takes their mean.
void chroma_row(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, std::uint8_t* __restrict u,
                std::uint8_t* __restrict v, std::size_t from, std::size_t blocks) {
  for (std::size_t x = from; x < blocks; ++x) {
    const int r = top[8 * x] + top[8 * x + 4] + bottom[8 * x] + bottom[8 * x + 4];
    const int g = top[8 * x + 1] + top[8 * x + 5] + bottom[8 * x + 1] + bottom[8 * x + 5];
    const int b = top[8 * x + 2] + top[8 * x + 6] + bottom[8 * x + 2] + bottom[8 * x + 6];
    u[x] = static_cast<std::uint8_t>((kUr * r + kUg * g + kUb * b + kChromaOffset) >> 18);
    v[x] = static_cast<std::uint8_t>((kVr * r + kVg * g + kVb * b + kChromaOffset) >> 18);
  }
}

#if defined(__SSE2__)
// The same sums with pmaddwd: a pixel's 16-bit R, G, B, A times a coefficient row gives
// (R kr + G kg, B kb) as two 32-bit lanes; `sum_pairs` adds each pixel's two lanes.
__m128i sum_pairs(__m128i a, __m128i b) {
  const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Y of four pixels. The green coefficient does not fit 16 signed bits, but all three are even:
// halved, with the offset halved and one bit less of shift, the sums are the same numbers.
__m128i luma4(__m128i pixels, __m128i coefficients) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sums = sum_pairs(_mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), coefficients),
                                 _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), coefficients));
  return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kYOffset / 2)), 15);
}

std::size_t luma_row_sse2(const std::uint8_t* rgba, std::uint8_t* y, std::size_t width) {
  const __m128i coefficients = _mm_setr_epi16(kYr / 2, kYg / 2, kYb / 2, 0, kYr / 2, kYg / 2, kYb / 2, 0);
  const auto load = [rgba](std::size_t x) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 4 * x)); };
  std::size_t x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i first = _mm_packs_epi32(luma4(load(x), coefficients), luma4(load(x + 4), coefficients));
    const __m128i second = _mm_packs_epi32(luma4(load(x + 8), coefficients), luma4(load(x + 12), coefficients));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), _mm_packus_epi16(first, second));
  }
  return x;
}

// Two blocks' sums of four pixels each, as 16-bit R, G, B, A: four pixels of the top row and
// the four below them.
__m128i block_sums2(__m128i top, __m128i bottom) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i columns01 = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
  const __m128i columns23 = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
  return _mm_add_epi16(_mm_unpacklo_epi64(columns01, columns23), _mm_unpackhi_epi64(columns01, columns23));
}

__m128i chroma4(__m128i blocks01, __m128i blocks23, __m128i coefficients) {
  const __m128i sums = sum_pairs(_mm_madd_epi16(blocks01, coefficients), _mm_madd_epi16(blocks23, coefficients));
  return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kChromaOffset)), 18);
}

// Two rows' Y and their row of U and V, sixteen pixels a step from `from`, so each pixel is read
// once; returns the pixels done in each row.
std::size_t row_pair_sse2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* y_top,
                          std::uint8_t* y_bottom, std::uint8_t* u, std::uint8_t* v, std::size_t from,
                          std::size_t width) {
  const __m128i y_coefficients = _mm_setr_epi16(kYr / 2, kYg / 2, kYb / 2, 0, kYr / 2, kYg / 2, kYb / 2, 0);
  const __m128i u_coefficients = _mm_setr_epi16(kUr, kUg, kUb, 0, kUr, kUg, kUb, 0);
  const __m128i v_coefficients = _mm_setr_epi16(kVr, kVg, kVb, 0, kVr, kVg, kVb, 0);
  const auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  std::size_t x = from;
  for (; x + 16 <= width; x += 16) {
    const std::uint8_t* t = top + 4 * x;
    const std::uint8_t* b = bottom + 4 * x;
    const __m128i t0 = load(t), t1 = load(t + 16), t2 = load(t + 32), t3 = load(t + 48);
    const __m128i b0 = load(b), b1 = load(b + 16), b2 = load(b + 32), b3 = load(b + 48);
    const auto luma16 = [&y_coefficients](__m128i p0, __m128i p1, __m128i p2, __m128i p3) {
      return _mm_packus_epi16(_mm_packs_epi32(luma4(p0, y_coefficients), luma4(p1, y_coefficients)),
                              _mm_packs_epi32(luma4(p2, y_coefficients), luma4(p3, y_coefficients)));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y_top + x), luma16(t0, t1, t2, t3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y_bottom + x), luma16(b0, b1, b2, b3));
    const __m128i s01 = block_sums2(t0, b0), s23 = block_sums2(t1, b1);
    const __m128i s45 = block_sums2(t2, b2), s67 = block_sums2(t3, b3);
    const __m128i us = _mm_packs_epi32(chroma4(s01, s23, u_coefficients), chroma4(s45, s67, u_coefficients));
    const __m128i vs = _mm_packs_epi32(chroma4(s01, s23, v_coefficients), chroma4(s45, s67, v_coefficients));
    const __m128i packed = _mm_packus_epi16(us, vs);  // U in the low eight bytes, V in the high
    _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_unpackhi_epi64(packed, packed));
  }
  return x;
}
#endif

#if defined(VL_RGBA_TO_YUV_AVX2)
// Thirty-two pixels of each row a step, without unpacking bytes: masked and shifted, a pixel's
// 32-bit lane holds (R, B) and (G, A) as 16-bit pairs, which pmaddwd weighs as they lie, so the
// sums stay in pixel order and only the final packing moves bytes between lanes. No lambdas:
// they would not take the functions' target.
#define VL_AVX2 __attribute__((target("avx2"), always_inline)) inline

struct Channels {
  __m256i rb, ga;  // per pixel: R and B, G and A, 16 bits each
};

VL_AVX2 Channels channels_of(const std::uint8_t* p) {
  const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return {_mm256_and_si256(pixels, _mm256_set1_epi32(0x00ff00ff)), _mm256_srli_epi16(pixels, 8)};
}

// Y of eight pixels, one a 32-bit lane, with the halved coefficients of luma4 (A weighs 0).
VL_AVX2 __m256i luma8_avx2(Channels c) {
  const __m256i rb = _mm256_madd_epi16(c.rb, _mm256_set1_epi32((kYb / 2) << 16 | (kYr / 2)));
  const __m256i ga = _mm256_madd_epi16(c.ga, _mm256_set1_epi32(kYg / 2));
  return _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(rb, ga), _mm256_set1_epi32(kYOffset / 2)), 15);
}

// The 32-bit lanes of pixels 0-31 after packs and packus of four vectors in pixel order hold
// pixels 0-3, 8-11, 16-19, 24-27, 4-7, ...: this puts them back in order.
VL_AVX2 __m256i in_pixel_order(__m256i packed) {
  return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

VL_AVX2 __m256i luma32_avx2(const Channels* c) {
  return in_pixel_order(_mm256_packus_epi16(_mm256_packs_epi32(luma8_avx2(c[0]), luma8_avx2(c[1])),
                                            _mm256_packs_epi32(luma8_avx2(c[2]), luma8_avx2(c[3]))));
}

// U and V of the four blocks of eight pixels of a row and the eight below: the rows summed,
// then each pixel's sums with its neighbour's in the block (the lanes of a pair swapped), so
// both lanes of a block hold the block's sums; the even lane is weighed for U, the odd for V.
VL_AVX2 __m256i chroma8_avx2(Channels top, Channels bottom) {
  const __m256i rb = _mm256_add_epi16(top.rb, bottom.rb), ga = _mm256_add_epi16(top.ga, bottom.ga);
  const __m256i rb_block = _mm256_add_epi16(rb, _mm256_shuffle_epi32(rb, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m256i ga_block = _mm256_add_epi16(ga, _mm256_shuffle_epi32(ga, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m256i rb_coefficients =
      _mm256_setr_epi16(kUr, kUb, kVr, kVb, kUr, kUb, kVr, kVb, kUr, kUb, kVr, kVb, kUr, kUb, kVr, kVb);
  const __m256i ga_coefficients = _mm256_setr_epi16(kUg, 0, kVg, 0, kUg, 0, kVg, 0, kUg, 0, kVg, 0, kUg, 0, kVg, 0);
  const __m256i sums =
      _mm256_add_epi32(_mm256_madd_epi16(rb_block, rb_coefficients), _mm256_madd_epi16(ga_block, ga_coefficients));
  return _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(kChromaOffset)), 18);
}

// As row_pair_sse2, thirty-two pixels a step.
__attribute__((target("avx2"))) std::size_t row_pair_avx2(const std::uint8_t* top, const std::uint8_t* bottom,
                                                          std::uint8_t* y_top, std::uint8_t* y_bottom,
                                                          std::uint8_t* u, std::uint8_t* v, std::size_t width) {
  // Of each half's eight blocks as U, V pairs: their U, then their V.
  const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10,
                                         12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  std::size_t x = 0;
  for (; x + 32 <= width; x += 32) {
    Channels t[4], b[4];
    for (int k = 0; k < 4; ++k) {
      t[k] = channels_of(top + 4 * x + 32 * k);
      b[k] = channels_of(bottom + 4 * x + 32 * k);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(y_top + x), luma32_avx2(t));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(y_bottom + x), luma32_avx2(b));
    const __m256i blocks = in_pixel_order(
        _mm256_packus_epi16(_mm256_packs_epi32(chroma8_avx2(t[0], b[0]), chroma8_avx2(t[1], b[1])),
                            _mm256_packs_epi32(chroma8_avx2(t[2], b[2]), chroma8_avx2(t[3], b[3]))));
    // Blocks 0-7 in the low half and 8-15 in the high, each split into U then V: gathered into
    // sixteen U, then sixteen V.
    const __m256i planes = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(blocks, split), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u + x / 2), _mm256_castsi256_si128(planes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x / 2), _mm256_extracti128_si256(planes, 1));
  }
  return x;
}
#undef VL_AVX2

// Asked once: the machines this runs on mostly have it, and a step it skips is done by SSE2.
bool has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

void rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                     std::span<std::uint8_t> out) {
  const std::size_t w = width, h = height, cw = w / 2;
  std::uint8_t* y_plane = out.data();
  std::uint8_t* u_plane = y_plane + w * h;
  std::uint8_t* v_plane = u_plane + cw * (h / 2);
  std::size_t row = 0;
  for (; row + 1 < h; row += 2) {
    const std::uint8_t* top = rgba.data() + row * w * 4;
    const std::uint8_t* bottom = top + w * 4;
    std::uint8_t* y_top = y_plane + row * w;
    std::uint8_t* u = u_plane + (row / 2) * cw;
    std::uint8_t* v = v_plane + (row / 2) * cw;
    std::size_t done = 0;
#if defined(VL_RGBA_TO_YUV_AVX2)
    if (has_avx2()) done = row_pair_avx2(top, bottom, y_top, y_top + w, u, v, w);
#endif
#if defined(__SSE2__)
    done = row_pair_sse2(top, bottom, y_top, y_top + w, u, v, done, w);
#endif
    luma_row(top, y_top, done, w);
    luma_row(bottom, y_top + w, done, w);
    chroma_row(top, bottom, u, v, done / 2, cw);
  }
  // An odd last row has Y only.
  if (row < h) {
    const std::uint8_t* pixels = rgba.data() + row * w * 4;
    std::uint8_t* y = y_plane + row * w;
    std::size_t done = 0;
#if defined(__SSE2__)
    done = luma_row_sse2(pixels, y, w);
#endif
    luma_row(pixels, y, done, w);
  }
}

}  // namespace vl_media::writer
