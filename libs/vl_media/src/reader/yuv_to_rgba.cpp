#include "yuv_to_rgba.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// Pixels [from, to) of one row.
void convert_row_scalar(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t from,
                        std::uint32_t to, const YuvFactors& f, bool bgra, std::uint8_t* out) {
  for (std::uint32_t x = from; x < to; ++x) {
    const int luma = high_half((y[x] << 3) - f.luma_offset, f.luma);
    const int cu = (u[x / 2] << 3) - 1024, cv = (v[x / 2] << 3) - 1024;
    const std::uint8_t r = to_byte(luma + high_half(cv, f.red_from_v));
    const std::uint8_t g = to_byte(luma + high_half(cu, f.green_from_u) + high_half(cv, f.green_from_v));
    const std::uint8_t b = to_byte(luma + high_half(cu, f.blue_from_u));
    std::uint8_t* p = out + std::size_t{x} * 4;
    p[0] = bgra ? b : r, p[1] = g, p[2] = bgra ? r : b, p[3] = 255;
  }
}

#if defined(__SSE2__)
// Eight pixels a step, the same arithmetic as the scalar row.
std::uint32_t convert_row_sse2(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t width,
                               const YuvFactors& f, bool bgra, std::uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i luma_offset = _mm_set1_epi16(f.luma_offset), chroma_offset = _mm_set1_epi16(1024);
  const __m128i luma = _mm_set1_epi16(f.luma), red_v = _mm_set1_epi16(f.red_from_v);
  const __m128i blue_u = _mm_set1_epi16(f.blue_from_u), green_u = _mm_set1_epi16(f.green_from_u);
  const __m128i green_v = _mm_set1_epi16(f.green_from_v), opaque = _mm_set1_epi8(char(0xff));
  std::uint32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    std::int64_t y8 = 0;
    std::int32_t u4 = 0, v4 = 0;
    std::memcpy(&y8, y + x, 8);
    std::memcpy(&u4, u + x / 2, 4);
    std::memcpy(&v4, v + x / 2, 4);
    __m128i ys = _mm_unpacklo_epi8(_mm_cvtsi64_si128(y8), zero);
    __m128i us = _mm_unpacklo_epi8(_mm_cvtsi32_si128(u4), zero);
    __m128i vs = _mm_unpacklo_epi8(_mm_cvtsi32_si128(v4), zero);
    us = _mm_unpacklo_epi16(us, us);  // each chroma sample for its two pixels
    vs = _mm_unpacklo_epi16(vs, vs);
    ys = _mm_mulhi_epi16(_mm_subs_epi16(_mm_slli_epi16(ys, 3), luma_offset), luma);
    us = _mm_subs_epi16(_mm_slli_epi16(us, 3), chroma_offset);
    vs = _mm_subs_epi16(_mm_slli_epi16(vs, 3), chroma_offset);
    const __m128i r = _mm_adds_epi16(ys, _mm_mulhi_epi16(vs, red_v));
    const __m128i g = _mm_adds_epi16(_mm_adds_epi16(ys, _mm_mulhi_epi16(us, green_u)), _mm_mulhi_epi16(vs, green_v));
    const __m128i b = _mm_adds_epi16(ys, _mm_mulhi_epi16(us, blue_u));
    const __m128i first = _mm_packus_epi16(bgra ? b : r, zero);
    const __m128i third = _mm_packus_epi16(bgra ? r : b, zero);
    const __m128i second = _mm_packus_epi16(g, zero);
    const __m128i first_second = _mm_unpacklo_epi8(first, second);  // r g r g ...
    const __m128i third_alpha = _mm_unpacklo_epi8(third, opaque);   // b a b a ...
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t{x} * 4), _mm_unpacklo_epi16(first_second, third_alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t{x} * 4 + 16),
                     _mm_unpackhi_epi16(first_second, third_alpha));
  }
  return x;
}
#endif

}  // namespace

void yuv420p_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                     const YuvFactors& f, bool bgra, std::uint8_t* out) {
  const std::size_t luma = std::size_t{width} * height, chroma = std::size_t{width / 2} * (height / 2);
  const std::uint8_t* y_plane = planes.data();
  const std::uint8_t* u_plane = y_plane + luma;
  const std::uint8_t* v_plane = u_plane + chroma;
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint8_t* y = y_plane + std::size_t{row} * width;
    const std::uint8_t* u = u_plane + std::size_t{row / 2} * (width / 2);
    const std::uint8_t* v = v_plane + std::size_t{row / 2} * (width / 2);
    std::uint8_t* o = out + std::size_t{row} * width * 4;
    std::uint32_t done = 0;
#if defined(__SSE2__)
    done = convert_row_sse2(y, u, v, width, f, bgra, o);
#endif
    convert_row_scalar(y, u, v, done, width, f, bgra, o);
  }
}

}  // namespace vl_media::reader
