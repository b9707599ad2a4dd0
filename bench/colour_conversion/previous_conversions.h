/*
 * Converts whole frames between RGBA and planar 4:2:0 in integer fixed-point arithmetic, one
 * direction in each inner namespace. Towards YUV, one pass over the rows fills Y and a second pass
 * over pairs of rows fills U and V. Towards RGBA, each row goes first through an SSE2 loop and
 * then through a scalar loop that takes over at the pixel where the first stopped. The functions
 * share no state, allocate nothing and check no sizes, so callers must pass buffers that fit the
 * dimensions.
 */
#pragma once
// The colour conversions as they stood before their explicit vector steps: the export's
// conversion in row loops left to the compiler's vectoriser, the decoder's eight pixels a step
// a row at a time. The benchmark's baseline.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include <emmintrin.h>

#include "reader/yuv_to_rgba.h"

namespace previous {

namespace writer_rows {
// Weights scaled by 65536. They add up to 56284, which takes white to 235 once the offset of 16 is
// added.
constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
// The U weights add up to zero, and so do the V weights, so any grey gives exactly 128 in both
// planes.
constexpr int kUr = -6596, kUg = -22189, kUb = 28785;
constexpr int kVr = 28785, kVg = -26145, kVb = -2640;

// Y a row at a time, U and V a row of blocks at a time: plain loops the compiler vectorises.
inline void luma_row(const std::uint8_t* __restrict rgba, std::uint8_t* __restrict y, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    const int r = rgba[4 * x], g = rgba[4 * x + 1], b = rgba[4 * x + 2];
    // The 1 << 15 is half a unit and rounds to nearest. Results run from 16 (black) to 235
    // (white), so the narrowing cast needs no clamp.
    y[x] = static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + (16 << 16) + (1 << 15)) >> 16);
  }
}

// Of the sums of a block's four pixels: shifted by two more bits, which takes their mean.
inline void chroma_row(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, std::uint8_t* __restrict u,
                std::uint8_t* __restrict v, std::size_t blocks) {
  for (std::size_t x = 0; x < blocks; ++x) {
    // A block is two pixels wide, 8 bytes, so offsets 0 and 4 are its left and right pixel in each
    // row. The sum reaches at most 1020.
    const int r = top[8 * x] + top[8 * x + 4] + bottom[8 * x] + bottom[8 * x + 4];
    const int g = top[8 * x + 1] + top[8 * x + 5] + bottom[8 * x + 1] + bottom[8 * x + 5];
    const int b = top[8 * x + 2] + top[8 * x + 6] + bottom[8 * x + 2] + bottom[8 * x + 6];
    // The offset of 128 is scaled by 18 bits to match the sums of four. It also keeps the total
    // positive: the extremes come out as 16 and 240, so this cast needs no clamp either.
    u[x] = static_cast<std::uint8_t>((kUr * r + kUg * g + kUb * b + (128 << 18) + (1 << 17)) >> 18);
    v[x] = static_cast<std::uint8_t>((kVr * r + kVg * g + kVb * b + (128 << 18) + (1 << 17)) >> 18);
  }
}

// Writes Y, U and V one after another without padding; for even sizes `out` needs width * height *
// 3 / 2 bytes.
inline void rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                            std::span<std::uint8_t> out) {
  const std::size_t w = width, h = height, cw = w / 2;
  std::uint8_t* y_plane = out.data();
  std::uint8_t* u_plane = y_plane + w * h;
  std::uint8_t* v_plane = u_plane + cw * (h / 2);
  for (std::size_t row = 0; row < h; ++row) luma_row(rgba.data() + row * w * 4, y_plane + row * w, w);
  // Stops before a last unpaired row, since chroma_row reads two rows; such a row still has its
  // luma.
  for (std::size_t row = 0; row + 1 < h; row += 2) {
    const std::uint8_t* top = rgba.data() + row * w * 4;
    chroma_row(top, top + w * 4, u_plane + (row / 2) * cw, v_plane + (row / 2) * cw, cw);
  }
}
}  // namespace writer_rows

namespace reader_rows {
using vl_media::reader::YuvFactors;
// The scalar twin of _mm_mulhi_epi16. The shift rounds down for negative products too, as the
// vector instruction does, so both loops give the same pixels.
inline int high_half(int a, int b) { return (a * b) >> 16; }
inline std::uint8_t to_byte(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

// Pixels [from, to) of one row.
inline void convert_row_scalar(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t from,
                        std::uint32_t to, const YuvFactors& f, bool bgra, std::uint8_t* out) {
  for (std::uint32_t x = from; x < to; ++x) {
    const int luma = high_half((y[x] << 3) - f.luma_offset, f.luma);
    // Chroma is scaled by 8 like luma, so the neutral value 128 becomes 1024 and the subtraction
    // leaves 0, adding no colour.
    const int cu = (u[x / 2] << 3) - 1024, cv = (v[x / 2] << 3) - 1024;
    const std::uint8_t r = to_byte(luma + high_half(cv, f.red_from_v));
    const std::uint8_t g = to_byte(luma + high_half(cu, f.green_from_u) + high_half(cv, f.green_from_v));
    const std::uint8_t b = to_byte(luma + high_half(cu, f.blue_from_u));
    std::uint8_t* p = out + std::size_t{x} * 4;
    p[0] = bgra ? b : r, p[1] = g, p[2] = bgra ? r : b, p[3] = 255;
  }
}

// Eight pixels a step, the same arithmetic as the scalar row.
inline std::uint32_t convert_row_sse2(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t width,
                               const YuvFactors& f, bool bgra, std::uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i luma_offset = _mm_set1_epi16(f.luma_offset), chroma_offset = _mm_set1_epi16(1024);
  const __m128i luma = _mm_set1_epi16(f.luma), red_v = _mm_set1_epi16(f.red_from_v);
  const __m128i blue_u = _mm_set1_epi16(f.blue_from_u), green_u = _mm_set1_epi16(f.green_from_u);
  const __m128i green_v = _mm_set1_epi16(f.green_from_v), opaque = _mm_set1_epi8(char(0xff));
  std::uint32_t x = 0;
  // Runs only while eight whole pixels remain, which keeps the 8-byte load and the 32 bytes stored
  // inside the row.
  for (; x + 8 <= width; x += 8) {
    std::int64_t y8 = 0;
    std::int32_t u4 = 0, v4 = 0;
    // memcpy allows loads from any alignment. Eight pixels need eight Y bytes but only four of U
    // and four of V.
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
    // Packing with unsigned saturation clamps to 0..255, doing the work of to_byte. Swapping b and
    // r here is all that BGRA output needs.
    const __m128i first = _mm_packus_epi16(bgra ? b : r, zero);
    const __m128i third = _mm_packus_epi16(bgra ? r : b, zero);
    const __m128i second = _mm_packus_epi16(g, zero);
    const __m128i first_second = _mm_unpacklo_epi8(first, second);  // r g r g ...
    const __m128i third_alpha = _mm_unpacklo_epi8(third, opaque);   // b a b a ...
    // Interleaving the 16-bit pairs yields whole four-byte pixels: the low half holds pixels 0 to
    // 3, the high half 4 to 7.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t{x} * 4), _mm_unpacklo_epi16(first_second, third_alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t{x} * 4 + 16),
                     _mm_unpackhi_epi16(first_second, third_alpha));
  }
  // The number of pixels done, a multiple of 8, from which the scalar loop continues.
  return x;
}
// Expects even dimensions: a chroma row holds width / 2 samples and pixel x reads sample x / 2.
inline void yuv420p_to_rgba(std::span<const std::uint8_t> planes, std::uint32_t width, std::uint32_t height,
                            const YuvFactors& f, bool bgra, std::uint8_t* out) {
  const std::size_t luma = std::size_t{width} * height, chroma = std::size_t{width / 2} * (height / 2);
  const std::uint8_t* y_plane = planes.data();
  const std::uint8_t* u_plane = y_plane + luma;
  const std::uint8_t* v_plane = u_plane + chroma;
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint8_t* y = y_plane + std::size_t{row} * width;
    // Halving the row number gives two neighbouring rows the same chroma row: rows 6 and 7 both
    // read row 3.
    const std::uint8_t* u = u_plane + std::size_t{row / 2} * (width / 2);
    const std::uint8_t* v = v_plane + std::size_t{row / 2} * (width / 2);
    std::uint8_t* o = out + std::size_t{row} * width * 4;
    std::uint32_t done = 0;
    done = convert_row_sse2(y, u, v, width, f, bgra, o);
    // Takes the remaining 0 to 7 pixels. At width 1926 the vector loop stops at 1920 and this
    // converts the last six; at 1920 it does nothing.
    convert_row_scalar(y, u, v, done, width, f, bgra, o);
  }
}
}  // namespace reader_rows
}  // namespace previous
