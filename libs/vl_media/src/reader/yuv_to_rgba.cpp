#include "yuv_to_rgba.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vl_media::reader {

YuvFactors yuv_factors(vl::YuvColours colours) {
  // ffmpeg's table, in 1/65536 of studio range: red from V, blue from U, green from U and V.
  struct Table {
    vl::YuvMatrix matrix;
    std::int64_t crv, cbu, cgu, cgv;
  };
  static constexpr Table kTables[] = {
      {vl::YuvMatrix::bt601, 104597, 132201, 25675, 53279},
      {vl::YuvMatrix::bt709, 117489, 138438, 13975, 34925},
      {vl::YuvMatrix::bt2020, 110013, 140363, 12277, 42626},
  };
  Table t = kTables[0];
  for (const Table& k : kTables)
    if (k.matrix == colours.matrix) t = k;
  std::int64_t cy = 1 << 16, oy = 16;
  if (colours.full_range) {
    t.crv = t.crv * 224 / 255, t.cbu = t.cbu * 224 / 255, t.cgu = t.cgu * 224 / 255, t.cgv = t.cgv * 224 / 255;
    oy = 0;
  } else {
    cy = cy * 255 / 219;
  }
  // To the 1/8192 steps of the 16-bit sums, rounded as ffmpeg rounds them.
  const auto step = [](std::int64_t f) { return std::int16_t((f * 8192 + 32768) >> 16); };
  return {step(cy), step(t.crv), step(t.cbu), std::int16_t(-step(t.cgu)), std::int16_t(-step(t.cgv)),
          std::int16_t(oy << 3)};
}

namespace {

int high_half(int a, int b) { return (a * b) >> 16; }
std::uint8_t to_byte(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

// Pixels [from, to) of one row, pixel `from` first in `out`.
void convert_row_scalar(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t from,
                        std::uint32_t to, const YuvFactors& f, bool bgra, std::uint8_t* out) {
  for (std::uint32_t x = from; x < to; ++x) {
    const int luma = high_half((y[x] << 3) - f.luma_offset, f.luma);
    const int cu = (u[x / 2] << 3) - 1024, cv = (v[x / 2] << 3) - 1024;
    const std::uint8_t r = to_byte(luma + high_half(cv, f.red_from_v));
    const std::uint8_t g = to_byte(luma + high_half(cu, f.green_from_u) + high_half(cv, f.green_from_v));
    const std::uint8_t b = to_byte(luma + high_half(cu, f.blue_from_u));
    std::uint8_t* p = out + std::size_t{x - from} * 4;
    p[0] = bgra ? b : r, p[1] = g, p[2] = bgra ? r : b, p[3] = 255;
  }
}

#if defined(__SSE2__)
// The chroma's part of R, G and B for eight pixels, from their four U and V samples: the same
// for both rows of a pair, so worked out once for the two.
struct ChromaTerms {
  __m128i red, green, blue;
};

struct SseFactors {
  explicit SseFactors(const YuvFactors& f)
      : luma_offset(_mm_set1_epi16(f.luma_offset)), luma(_mm_set1_epi16(f.luma)),
        red_v(_mm_set1_epi16(f.red_from_v)), blue_u(_mm_set1_epi16(f.blue_from_u)),
        green_u(_mm_set1_epi16(f.green_from_u)), green_v(_mm_set1_epi16(f.green_from_v)) {}
  __m128i luma_offset, luma, red_v, blue_u, green_u, green_v;
};

// `us` and `vs`: 16-bit samples, each already repeated for its two pixels.
ChromaTerms chroma_terms(__m128i us, __m128i vs, const SseFactors& f) {
  const __m128i chroma_offset = _mm_set1_epi16(1024);
  us = _mm_subs_epi16(_mm_slli_epi16(us, 3), chroma_offset);
  vs = _mm_subs_epi16(_mm_slli_epi16(vs, 3), chroma_offset);
  return {_mm_mulhi_epi16(vs, f.red_v), _mm_adds_epi16(_mm_mulhi_epi16(us, f.green_u), _mm_mulhi_epi16(vs, f.green_v)),
          _mm_mulhi_epi16(us, f.blue_u)};
}

// Eight pixels of 16-bit Y with their chroma terms, as 32 bytes of RGBA (or BGRA).
template <bool Bgra>
void store8(__m128i ys, const ChromaTerms& c, const SseFactors& f, std::uint8_t* out) {
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi8(char(0xff));
  ys = _mm_mulhi_epi16(_mm_subs_epi16(_mm_slli_epi16(ys, 3), f.luma_offset), f.luma);
  const __m128i r = _mm_adds_epi16(ys, c.red), g = _mm_adds_epi16(ys, c.green), b = _mm_adds_epi16(ys, c.blue);
  const __m128i first = _mm_packus_epi16(Bgra ? b : r, zero);
  const __m128i third = _mm_packus_epi16(Bgra ? r : b, zero);
  const __m128i first_second = _mm_unpacklo_epi8(first, _mm_packus_epi16(g, zero));  // r g r g ...
  const __m128i third_alpha = _mm_unpacklo_epi8(third, opaque);                       // b a b a ...
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(first_second, third_alpha));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(first_second, third_alpha));
}

// Sixteen pixels a step from `from` (even) towards `to` of `rows` (1 or 2) rows that share one
// row of chroma samples, pixel `from` first in each `out`; returns where the steps stopped.
template <bool Bgra>
std::uint32_t convert_rows_sse2(const std::uint8_t* const* y, const std::uint8_t* u, const std::uint8_t* v,
                                std::uint32_t rows, std::uint32_t from, std::uint32_t to, const SseFactors& f,
                                std::uint8_t* const* out) {
  const __m128i zero = _mm_setzero_si128();
  std::uint32_t x = from;
  for (; x + 16 <= to; x += 16) {
    const __m128i us = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2)), zero);
    const __m128i vs = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2)), zero);
    const ChromaTerms low = chroma_terms(_mm_unpacklo_epi16(us, us), _mm_unpacklo_epi16(vs, vs), f);
    const ChromaTerms high = chroma_terms(_mm_unpackhi_epi16(us, us), _mm_unpackhi_epi16(vs, vs), f);
    for (std::uint32_t row = 0; row < rows; ++row) {
      const __m128i ys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y[row] + x));
      std::uint8_t* o = out[row] + std::size_t{x - from} * 4;
      store8<Bgra>(_mm_unpacklo_epi8(ys, zero), low, f, o);
      store8<Bgra>(_mm_unpackhi_epi8(ys, zero), high, f, o + 32);
    }
  }
  return x;
}

// The same steps on 32 pixels at a time where the processor has AVX2: each 128-bit half of a
// register holds what one SSE2 register does, so every byte comes out as the SSE2 steps give it.
#define VL_CONVERT_AVX2 __attribute__((target("avx2")))

struct AvxFactors {
  VL_CONVERT_AVX2 explicit AvxFactors(const YuvFactors& f)
      : luma_offset(_mm256_set1_epi16(f.luma_offset)), luma(_mm256_set1_epi16(f.luma)),
        red_v(_mm256_set1_epi16(f.red_from_v)), blue_u(_mm256_set1_epi16(f.blue_from_u)),
        green_u(_mm256_set1_epi16(f.green_from_u)), green_v(_mm256_set1_epi16(f.green_from_v)) {}
  __m256i luma_offset, luma, red_v, blue_u, green_u, green_v;
};

struct WideChromaTerms {
  __m256i red, green, blue;
};

// Sixteen pixels' 16-bit lanes in the order the stores below take them: pixels 0-3 and 8-11 in
// the low half, 4-7 and 12-15 in the high one, so that the channels interleaved in each half
// come out as pixels 0-7, then 8-15, with no permute across the halves. One byte shuffle of 16
// bytes loaded into both halves puts them there: `order` picks, for each lane, its byte.
VL_CONVERT_AVX2 __m256i in_store_order(const std::uint8_t* sixteen, __m256i order) {
  return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen))),
                             order);
}
constexpr char z = -1;  // a zero byte, in the orders below
// Luma: pixel i's byte i.
VL_CONVERT_AVX2 __m256i luma_order() {
  return _mm256_setr_epi8(0, z, 1, z, 2, z, 3, z, 8, z, 9, z, 10, z, 11, z,  //
                          4, z, 5, z, 6, z, 7, z, 12, z, 13, z, 14, z, 15, z);
}
// Chroma: pixel i's sample is byte `first + i / 2`.
VL_CONVERT_AVX2 __m256i chroma_order(char first) {
  const char f = first;
  return _mm256_setr_epi8(char(f + 0), z, char(f + 0), z, char(f + 1), z, char(f + 1), z,  //
                          char(f + 4), z, char(f + 4), z, char(f + 5), z, char(f + 5), z,  //
                          char(f + 2), z, char(f + 2), z, char(f + 3), z, char(f + 3), z,  //
                          char(f + 6), z, char(f + 6), z, char(f + 7), z, char(f + 7), z);
}

// The terms of sixteen pixels from their samples `us` and `vs`, 16 bits each in store order.
VL_CONVERT_AVX2 WideChromaTerms wide_chroma_terms(__m256i us, __m256i vs, const AvxFactors& f) {
  const __m256i chroma_offset = _mm256_set1_epi16(1024);
  us = _mm256_subs_epi16(_mm256_slli_epi16(us, 3), chroma_offset);
  vs = _mm256_subs_epi16(_mm256_slli_epi16(vs, 3), chroma_offset);
  return {_mm256_mulhi_epi16(vs, f.red_v),
          _mm256_adds_epi16(_mm256_mulhi_epi16(us, f.green_u), _mm256_mulhi_epi16(vs, f.green_v)),
          _mm256_mulhi_epi16(us, f.blue_u)};
}

// Sixteen pixels of Y (16 bytes at `y`) with their chroma terms, as 64 bytes of RGBA (or BGRA).
template <bool Bgra>
VL_CONVERT_AVX2 void store16(const std::uint8_t* y, const WideChromaTerms& c, const AvxFactors& f, std::uint8_t* out) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi8(char(0xff));
  __m256i ys = in_store_order(y, luma_order());
  ys = _mm256_mulhi_epi16(_mm256_subs_epi16(_mm256_slli_epi16(ys, 3), f.luma_offset), f.luma);
  const __m256i r = _mm256_adds_epi16(ys, c.red), g = _mm256_adds_epi16(ys, c.green), b = _mm256_adds_epi16(ys, c.blue);
  const __m256i first = _mm256_packus_epi16(Bgra ? b : r, zero);
  const __m256i third = _mm256_packus_epi16(Bgra ? r : b, zero);
  const __m256i first_second = _mm256_unpacklo_epi8(first, _mm256_packus_epi16(g, zero));
  const __m256i third_alpha = _mm256_unpacklo_epi8(third, opaque);
  // Pixels 0-3 | 4-7, and 8-11 | 12-15.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_unpacklo_epi16(first_second, third_alpha));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_unpackhi_epi16(first_second, third_alpha));
}

// As convert_rows_sse2, 32 pixels a step.
template <bool Bgra>
VL_CONVERT_AVX2 std::uint32_t convert_rows_avx2(const std::uint8_t* const* y, const std::uint8_t* u, const std::uint8_t* v,
                                        std::uint32_t rows, std::uint32_t from, std::uint32_t to,
                                        const YuvFactors& factors, std::uint8_t* const* out) {
  const AvxFactors f(factors);
  const __m256i low_samples = chroma_order(0), high_samples = chroma_order(8);
  std::uint32_t x = from;
  for (; x + 32 <= to; x += 32) {
    const WideChromaTerms low =
        wide_chroma_terms(in_store_order(u + x / 2, low_samples), in_store_order(v + x / 2, low_samples), f);
    const WideChromaTerms high =
        wide_chroma_terms(in_store_order(u + x / 2, high_samples), in_store_order(v + x / 2, high_samples), f);
    for (std::uint32_t row = 0; row < rows; ++row) {
      std::uint8_t* o = out[row] + std::size_t{x - from} * 4;
      store16<Bgra>(y[row] + x, low, f, o);
      store16<Bgra>(y[row] + x + 16, high, f, o + 64);
    }
  }
  return x;
}
#undef VL_CONVERT_AVX2

// And 64 a step where it has AVX-512 with 16-bit lanes, each 128-bit quarter of a register
// again holding what an SSE2 register does.
#define VL_CONVERT_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

struct Avx512Factors {
  VL_CONVERT_AVX512 explicit Avx512Factors(const YuvFactors& f)
      : luma_offset(_mm512_set1_epi16(f.luma_offset)), luma(_mm512_set1_epi16(f.luma)),
        red_v(_mm512_set1_epi16(f.red_from_v)), blue_u(_mm512_set1_epi16(f.blue_from_u)),
        green_u(_mm512_set1_epi16(f.green_from_u)), green_v(_mm512_set1_epi16(f.green_from_v)) {}
  __m512i luma_offset, luma, red_v, blue_u, green_u, green_v;
};

struct WidestChromaTerms {
  __m512i red, green, blue;
};

// Sixteen chroma samples, each repeated for its two pixels, as 32 16-bit lanes in order.
VL_CONVERT_AVX512 __m512i doubled_samples_512(const std::uint8_t* samples) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples));
  return _mm512_cvtepu8_epi16(_mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi8(bytes, bytes)),
                                                      _mm_unpackhi_epi8(bytes, bytes), 1));
}

VL_CONVERT_AVX512 WidestChromaTerms widest_chroma_terms(const std::uint8_t* u, const std::uint8_t* v,
                                                        const Avx512Factors& f) {
  const __m512i chroma_offset = _mm512_set1_epi16(1024);
  const __m512i us = _mm512_subs_epi16(_mm512_slli_epi16(doubled_samples_512(u), 3), chroma_offset);
  const __m512i vs = _mm512_subs_epi16(_mm512_slli_epi16(doubled_samples_512(v), 3), chroma_offset);
  return {_mm512_mulhi_epi16(vs, f.red_v),
          _mm512_adds_epi16(_mm512_mulhi_epi16(us, f.green_u), _mm512_mulhi_epi16(vs, f.green_v)),
          _mm512_mulhi_epi16(us, f.blue_u)};
}

// Thirty-two pixels of Y (32 bytes at `y`) with their chroma terms, as 128 bytes.
template <bool Bgra>
VL_CONVERT_AVX512 void store32(const std::uint8_t* y, const WidestChromaTerms& c, const Avx512Factors& f,
                               std::uint8_t* out) {
  const __m512i zero = _mm512_setzero_si512(), opaque = _mm512_set1_epi8(char(0xff));
  __m512i ys = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y)));
  ys = _mm512_mulhi_epi16(_mm512_subs_epi16(_mm512_slli_epi16(ys, 3), f.luma_offset), f.luma);
  const __m512i r = _mm512_adds_epi16(ys, c.red), g = _mm512_adds_epi16(ys, c.green), b = _mm512_adds_epi16(ys, c.blue);
  const __m512i first = _mm512_packus_epi16(Bgra ? b : r, zero);
  const __m512i third = _mm512_packus_epi16(Bgra ? r : b, zero);
  const __m512i first_second = _mm512_unpacklo_epi8(first, _mm512_packus_epi16(g, zero));
  const __m512i third_alpha = _mm512_unpacklo_epi8(third, opaque);
  // Quarter q: pixels 8q to 8q + 3, and 8q + 4 to 8q + 7.
  const __m512i low = _mm512_unpacklo_epi16(first_second, third_alpha);
  const __m512i high = _mm512_unpackhi_epi16(first_second, third_alpha);
  const __m512i front = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), back = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
  _mm512_storeu_si512(out, _mm512_permutex2var_epi64(low, front, high));
  _mm512_storeu_si512(out + 64, _mm512_permutex2var_epi64(low, back, high));
}

template <bool Bgra>
VL_CONVERT_AVX512 std::uint32_t convert_rows_avx512(const std::uint8_t* const* y, const std::uint8_t* u,
                                                    const std::uint8_t* v, std::uint32_t rows, std::uint32_t from,
                                                    std::uint32_t to, const YuvFactors& factors,
                                                    std::uint8_t* const* out) {
  const Avx512Factors f(factors);
  std::uint32_t x = from;
  for (; x + 64 <= to; x += 64) {
    const WidestChromaTerms low = widest_chroma_terms(u + x / 2, v + x / 2, f);
    const WidestChromaTerms high = widest_chroma_terms(u + x / 2 + 16, v + x / 2 + 16, f);
    for (std::uint32_t row = 0; row < rows; ++row) {
      std::uint8_t* o = out[row] + std::size_t{x - from} * 4;
      store32<Bgra>(y[row] + x, low, f, o);
      store32<Bgra>(y[row] + x + 32, high, f, o + 128);
    }
  }
  return x;
}
#undef VL_CONVERT_AVX512

bool converts_with_avx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

bool converts_with_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The widest steps the processor takes, from `from` (even) towards `to`; returns where they
// stopped, for the pixels after to be converted one at a time.
std::uint32_t convert_rows_simd(const std::uint8_t* const* y, const std::uint8_t* u, const std::uint8_t* v,
                                std::uint32_t rows, std::uint32_t from, std::uint32_t to, const YuvFactors& f,
                                bool bgra, std::uint8_t* const* out) {
  std::uint32_t x = from;
  const auto rest_of = [&](std::size_t row) { return out[row] + std::size_t{x - from} * 4; };
  if (converts_with_avx512()) {
    x = bgra ? convert_rows_avx512<true>(y, u, v, rows, from, to, f, out)
             : convert_rows_avx512<false>(y, u, v, rows, from, to, f, out);
  }
  if (converts_with_avx2() && x + 32 <= to) {
    std::uint8_t* wide_rest[2] = {rest_of(0), rows > 1 ? rest_of(1) : nullptr};
    x = bgra ? convert_rows_avx2<true>(y, u, v, rows, x, to, f, wide_rest)
             : convert_rows_avx2<false>(y, u, v, rows, x, to, f, wide_rest);
  }
  if (x + 16 > to) return x;
  const SseFactors sse_factors(f);
  std::uint8_t* rest[2] = {rest_of(0), rows > 1 ? rest_of(1) : nullptr};
  return bgra ? convert_rows_sse2<true>(y, u, v, rows, x, to, sse_factors, rest)
              : convert_rows_sse2<false>(y, u, v, rows, x, to, sse_factors, rest);
}
#endif

}  // namespace

void yuv420p_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                     const YuvFactors& f, bool bgra, std::uint8_t* out) {
  const std::size_t luma = std::size_t{width} * height, chroma = std::size_t{width / 2} * (height / 2);
  const std::uint8_t* y_plane = planes.data();
  const std::uint8_t* u_plane = y_plane + luma;
  const std::uint8_t* v_plane = u_plane + chroma;
  for (std::uint32_t row = 0; row < height; row += 2) {
    const std::uint32_t rows = std::min(2u, height - row);
    const std::uint8_t* y[2] = {y_plane + std::size_t{row} * width, y_plane + std::size_t{row + 1} * width};
    const std::uint8_t* u = u_plane + std::size_t{row / 2} * (width / 2);
    const std::uint8_t* v = v_plane + std::size_t{row / 2} * (width / 2);
    std::uint8_t* o[2] = {out + std::size_t{row} * width * 4, out + std::size_t{row + 1} * width * 4};
    std::uint32_t done = 0;
#if defined(__SSE2__)
    done = convert_rows_simd(y, u, v, rows, 0, width, f, bgra, o);
#endif
    for (std::uint32_t r = 0; r < rows; ++r) {
      convert_row_scalar(y[r], u, v, done, width, f, bgra, o[r] + std::size_t{done} * 4);
    }
  }
}

void yuv420p_row_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                         std::uint32_t row, std::uint32_t from, std::uint32_t to, const YuvFactors& f, bool bgra,
                         std::uint8_t* out) {
  to = std::min(to, width);
  if (row >= height || from >= to) return;
  const std::size_t luma = std::size_t{width} * height, chroma = std::size_t{width / 2} * (height / 2);
  const std::uint8_t* y = planes.data() + std::size_t{row} * width;
  const std::uint8_t* u = planes.data() + luma + std::size_t{row / 2} * (width / 2);
  const std::uint8_t* v = u + chroma;
  std::uint32_t done = from;
  if (done % 2 == 1) {  // the second pixel of its chroma pair; the steps start on a pair
    convert_row_scalar(y, u, v, done, done + 1, f, bgra, out);
    ++done;
  }
#if defined(__SSE2__)
  if (done < to) {
    std::uint8_t* o[1] = {out + std::size_t{done - from} * 4};
    done = convert_rows_simd(&y, u, v, 1, done, to, f, bgra, o);
  }
#endif
  convert_row_scalar(y, u, v, done, to, f, bgra, out + std::size_t{done - from} * 4);
}

void FramePlanes::convert_row(std::uint32_t row, std::uint32_t from, std::uint32_t to, std::uint8_t* out) const {
  yuv420p_row_to_rgba(bytes_, width_, height_, row, from, to, factors_, bgra_, out);
}

void FramePlanes::convert_whole(std::uint8_t* out) const {
  yuv420p_to_rgba(bytes_, width_, height_, factors_, bgra_, out);
}

}  // namespace vl_media::reader
