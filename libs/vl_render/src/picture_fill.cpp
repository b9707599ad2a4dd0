#include "picture_fill.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "texel_pair_blend.h"

namespace vl_render {
namespace {

// The rasteriser's filter, which this one follows: the texel coordinate is rounded to 1/256
// of a texel (after the half-texel shift), the two texels of a row are blended with that
// 8-bit weight and rounded, and the two rows' results likewise. It computes the coordinate in
// single precision from its own interpolation, so where the exact coordinate lies close to a
// rounding boundary it may land on either side. There both are worked out and the result is
// the middle of what they give: within one level of the rasteriser's whichever it took.

// One axis for one output pixel: the first of the two texels blended (both inside the
// picture) and the weights of the second, 0..256, for the coordinate rounded down and up
// (the same where the rounding is not in doubt). Clamping at the edges is folded in.
struct Tap {
  std::int32_t first = 0;
  std::uint16_t low = 0, high = 0;
};

// The weight of texel `first + 1` for a coordinate of `fixed` 1/256ths (half-texel shift
// applied), clamped to the edge as the rasteriser's sampler does.
std::pair<std::int32_t, std::uint16_t> clamped(std::int64_t fixed, std::uint32_t size) {
  const auto first = std::int32_t(fixed >> 8);
  const auto last_pair = std::int32_t(size) - 2;
  if (first < 0) return {0, 0};
  if (first > last_pair) return {last_pair, 256};
  return {first, std::uint16_t(fixed & 255)};
}

// Output pixel `i`'s centre along an axis, where the quad starts at `start` and spans `span`
// output pixels over the picture's `from`..`to` (fractions of its `size` texels).
Tap tap_at(std::int32_t i, double start, double span, double from, double to, bool mirror, std::uint32_t size) {
  double f = (i + 0.5 - start) / span;
  if (mirror) f = 1.0 - f;
  const double fixed = (from + (to - from) * f) * size * 256.0;
  // The rasteriser's coordinate can be off by a few units in the last place of a float.
  const double doubt = 0.05 + std::abs(fixed) * 6e-7;
  const double below = std::floor(fixed);
  const bool in_doubt = std::abs(fixed - below - 0.5) < doubt;
  const auto low = std::int64_t(in_doubt ? below : std::nearbyint(fixed)) - 128;
  const auto [first, weight] = clamped(low, size);
  if (!in_doubt) return {first, weight, weight};
  const auto [next_first, next_weight] = clamped(low + 1, size);
  // The same pair, or the next pair's first texel whole: weight 256 on this pair.
  return {first, weight, next_first == first ? next_weight : std::uint16_t(256)};
}

// Per output column: its pair's first texel and the weights as the row blend takes them,
// (256 - w) for the first texel's four channels and w for the second's, rounded down | up.
struct Lanes {  // eight 16-bit lanes, held in vectors
  __m128i v;
};
struct Columns {
  std::vector<std::int32_t> firsts;
  std::vector<Lanes> low, high;
  std::vector<Lanes> rounding;  // the weights w of the second texel, low | high, as by_weight takes them
};
Columns& columns() {
  thread_local Columns c;
  return c;
}

// A source row blended across, a column's lanes apiece: its low candidate's four channels
// then its high one's, each 0..255 in 16 bits. Kept wide so that the blend down reads them as
// they are, with no packing in between.
using BlendedRow = std::vector<Lanes>;

// One source row blended across for every output column: low | high candidates.
void blend_across(const std::uint8_t* row, const Columns& c, std::size_t from, std::size_t count, Lanes* out) {
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t k = from; k < count; ++k) {
    const __m128i pair =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + std::size_t(c.firsts[k]) * 4)), zero);
    // Products fit 16 bits: at most 255 x 256, and the two of a blend sum to no more.
    out[k].v = blend_halves(_mm_mullo_epi16(pair, c.low[k].v), _mm_mullo_epi16(pair, c.high[k].v));
  }
}

// Two blended rows down by weight rounded down and up: the middle of the candidates, alpha 1.
void blend_down(const Lanes* top, const Lanes* bottom, std::uint16_t low, std::uint16_t high, std::size_t from,
                std::size_t count, std::uint8_t* out) {
  const __m128i keep_low = _mm_set1_epi16(short(256 - low)), take_low = _mm_set1_epi16(short(low));
  const __m128i keep_high = _mm_set1_epi16(short(256 - high)), take_high = _mm_set1_epi16(short(high));
  const __m128i half = _mm_set1_epi16(128);
  const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
  for (std::size_t k = from; k < count; ++k) {
    const __m128i a = top[k].v, b = bottom[k].v;
    const __m128i down_low = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep_low), _mm_mullo_epi16(b, take_low)), half), 8);
    const __m128i down_high = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep_high), _mm_mullo_epi16(b, take_high)), half), 8);
    __m128i least = _mm_min_epi16(down_low, down_high), most = _mm_max_epi16(down_low, down_high);
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    most = _mm_max_epi16(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128i middle = _mm_avg_epu16(least, most);
    const int pixel = _mm_cvtsi128_si32(_mm_or_si128(_mm_packus_epi16(middle, middle), opaque));
    std::memcpy(out + k * 4, &pixel, 4);
  }
}

// The same two steps several columns at a time, where the processor has AVX2.
#define VL_WIDE __attribute__((target("avx2")))
// A step of a loop below, inlined into it: a call per step costs more than the step.
#define VL_WIDE_STEP __attribute__((target("avx2"), always_inline)) inline

// (a * (256 - v) + b * v + 128) >> 8 is a + ((b - a) * v + 128) >> 8, which a rounding
// multiply by v * 128 gives in 16 bits; v = 256 takes 32767, which gives b - a whole.
short rounding_weight(std::uint16_t v) { return short(std::min(v * 128, 32767)); }
VL_WIDE __m256i by_weight(std::uint16_t v) { return _mm256_set1_epi16(rounding_weight(v)); }
VL_WIDE_STEP __m256i blend_down_by(__m256i a, __m256i difference, __m256i weight) {
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(difference, weight));
}

// Both candidates of columns k and k + 1 from one rounding multiply: each column's first
// texel twice (low | high) plus the rounded share of the difference its second texel makes.
// Each column's pair is loaded into a half of its own and spread to 16 bits in place.
VL_WIDE_STEP __m256i blend_two_across(const std::uint8_t* row, const std::int32_t* firsts, const Lanes* rounding) {
  const auto pair_at = [row](std::int32_t first) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + std::size_t(first) * 4));
  };
  const __m256i pairs = _mm256_inserti128_si256(_mm256_castsi128_si256(pair_at(firsts[0])), pair_at(firsts[1]), 1);
  constexpr char z = -1;  // a zero byte
  const __m256i first_twice = _mm256_setr_epi8(0, z, 1, z, 2, z, 3, z, 0, z, 1, z, 2, z, 3, z,  //
                                               0, z, 1, z, 2, z, 3, z, 0, z, 1, z, 2, z, 3, z);
  const __m256i second_twice = _mm256_setr_epi8(4, z, 5, z, 6, z, 7, z, 4, z, 5, z, 6, z, 7, z,  //
                                                4, z, 5, z, 6, z, 7, z, 4, z, 5, z, 6, z, 7, z);
  const __m256i first_texels = _mm256_shuffle_epi8(pairs, first_twice);
  const __m256i second_texels = _mm256_shuffle_epi8(pairs, second_twice);
  return blend_down_by(first_texels, _mm256_sub_epi16(second_texels, first_texels),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rounding)));
}

VL_WIDE void blend_across_wide(const std::uint8_t* row, const Columns& c, std::size_t from, std::size_t count,
                               Lanes* out) {
  // Held here: the stores below could otherwise be the columns' own memory, for all gcc knows.
  const std::int32_t* firsts = c.firsts.data();
  const Lanes* rounding = c.rounding.data();
  std::size_t k = from;
  for (; k + 4 <= count; k += 4) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), blend_two_across(row, firsts + k, rounding + k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 2),
                        blend_two_across(row, firsts + k + 2, rounding + k + 2));
  }
  blend_across(row, c, k, count, out);
}

// Four columns' middles, as 16-bit lanes, from their blends down by the low weight (`low_*`,
// columns k, k + 1 and k + 2, k + 3) and by the high one: in the order k, k + 2 | k + 1, k + 3.
// Where the weights agree the middle is the mean of a column's own two candidates.
template <bool InDoubt>
VL_WIDE_STEP __m256i four_middles(__m256i low_01, __m256i low_23, __m256i high_01, __m256i high_23) {
  if constexpr (!InDoubt) {
    return _mm256_avg_epu16(_mm256_unpacklo_epi64(low_01, low_23), _mm256_unpackhi_epi64(low_01, low_23));
  } else {
    const __m256i least_01 = _mm256_min_epi16(low_01, high_01), least_23 = _mm256_min_epi16(low_23, high_23);
    const __m256i most_01 = _mm256_max_epi16(low_01, high_01), most_23 = _mm256_max_epi16(low_23, high_23);
    const __m256i least =
        _mm256_min_epi16(_mm256_unpacklo_epi64(least_01, least_23), _mm256_unpackhi_epi64(least_01, least_23));
    const __m256i most =
        _mm256_max_epi16(_mm256_unpacklo_epi64(most_01, most_23), _mm256_unpackhi_epi64(most_01, most_23));
    return _mm256_avg_epu16(least, most);
  }
}

VL_WIDE_STEP __m256i two_columns(const Lanes* row) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)); }
// Columns k to k + 3 blended down: their middles, as four_middles orders them.
template <bool InDoubt>
VL_WIDE_STEP __m256i four_down(const Lanes* top, const Lanes* bottom, __m256i take_low, __m256i take_high,
                               std::size_t k) {
  const __m256i a_01 = two_columns(top + k), a_23 = two_columns(top + k + 2);
  const __m256i difference_01 = _mm256_sub_epi16(two_columns(bottom + k), a_01);
  const __m256i difference_23 = _mm256_sub_epi16(two_columns(bottom + k + 2), a_23);
  const __m256i low_01 = blend_down_by(a_01, difference_01, take_low);
  const __m256i low_23 = blend_down_by(a_23, difference_23, take_low);
  if constexpr (!InDoubt) return four_middles<false>(low_01, low_23, low_01, low_23);
  return four_middles<InDoubt>(low_01, low_23, blend_down_by(a_01, difference_01, take_high),
                               blend_down_by(a_23, difference_23, take_high));
}

// Eight columns a step: their middles packed to bytes (k, k + 2, k + 4, k + 6 | k + 1, k + 3,
// ...) and put in order by one permute.
template <bool InDoubt>
VL_WIDE void blend_down_wide_by(const Lanes* top, const Lanes* bottom, std::uint16_t low, std::uint16_t high,
                                std::size_t from, std::size_t count, std::uint8_t* out) {
  const __m256i take_low = by_weight(low), take_high = by_weight(high);
  const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
  const __m256i in_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  std::size_t k = from;
  for (; k + 8 <= count; k += 8) {
    const __m256i bytes = _mm256_packus_epi16(four_down<InDoubt>(top, bottom, take_low, take_high, k),
                                              four_down<InDoubt>(top, bottom, take_low, take_high, k + 4));
    const __m256i pixels = _mm256_or_si256(_mm256_permutevar8x32_epi32(bytes, in_order), opaque);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * 4), pixels);
  }
  blend_down(top, bottom, low, high, k, count, out);
}

VL_WIDE void blend_down_wide(const Lanes* top, const Lanes* bottom, std::uint16_t low, std::uint16_t high,
                             std::size_t from, std::size_t count, std::uint8_t* out) {
  if (low == high) return blend_down_wide_by<false>(top, bottom, low, high, from, count, out);
  blend_down_wide_by<true>(top, bottom, low, high, from, count, out);
}

// And four columns at a time where it has AVX-512 (with its 16-bit lanes): each column's
// lanes stay in a 128-bit quarter of their own, as they stay in a half in the AVX2 steps.
#define VL_WIDER __attribute__((target("avx2,avx512f,avx512bw")))
// Every lane: the zero-masked forms, as the plain ones leave gcc's checks an undefined source.
constexpr __mmask8 kAll8 = 0xff;
constexpr __mmask16 kAll16 = 0xffff;

VL_WIDER __m512i bytes_to_lanes(__m128i low, __m128i high) {
  return _mm512_cvtepu8_epi16(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
}

VL_WIDER void blend_across_wider(const std::uint8_t* row, const Columns& c, std::size_t from, std::size_t count,
                                 Lanes* out) {
  const auto pair_at = [&](std::size_t k) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + std::size_t(c.firsts[k]) * 4));
  };
  std::size_t k = from;
  for (; k + 4 <= count; k += 4) {
    const __m512i pairs = bytes_to_lanes(_mm_unpacklo_epi64(pair_at(k), pair_at(k + 1)),
                                         _mm_unpacklo_epi64(pair_at(k + 2), pair_at(k + 3)));
    const __m512i firsts = _mm512_maskz_unpacklo_epi64(kAll8, pairs, pairs),
                  seconds = _mm512_maskz_unpackhi_epi64(kAll8, pairs, pairs);
    const __m512i h = _mm512_add_epi16(
        firsts, _mm512_mulhrs_epi16(_mm512_sub_epi16(seconds, firsts), _mm512_loadu_si512(&c.rounding[k])));
    _mm512_storeu_si512(out + k, h);
  }
  blend_across_wide(row, c, k, count, out);
}

VL_WIDER void blend_down_wider(const Lanes* top, const Lanes* bottom, std::uint16_t low,
                               std::uint16_t high, std::size_t from, std::size_t count, std::uint8_t* out) {
  const __m512i take_low = _mm512_set1_epi16(rounding_weight(low)), take_high = _mm512_set1_epi16(rounding_weight(high));
  const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
  // The first doubleword of each quarter, in order.
  const __m512i gather = _mm512_setr_epi32(0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12);
  std::size_t k = from;
  for (; k + 4 <= count; k += 4) {
    const __m512i a = _mm512_loadu_si512(top + k), b = _mm512_loadu_si512(bottom + k);
    const __m512i difference = _mm512_sub_epi16(b, a);
    __m512i least = _mm512_add_epi16(a, _mm512_mulhrs_epi16(difference, take_low)), most = least;
    if (high != low) {
      const __m512i other = _mm512_add_epi16(a, _mm512_mulhrs_epi16(difference, take_high));
      least = _mm512_min_epi16(least, other);
      most = _mm512_max_epi16(most, other);
    }
    least = _mm512_min_epi16(least, _mm512_maskz_shuffle_epi32(kAll16, least, _MM_PERM_BADC));
    most = _mm512_max_epi16(most, _mm512_maskz_shuffle_epi32(kAll16, most, _MM_PERM_BADC));
    const __m512i middle = _mm512_avg_epu16(least, most);
    const __m512i pixels = _mm512_or_si512(_mm512_packus_epi16(middle, middle), opaque);
    _mm512_mask_storeu_epi32(out + k * 4, 0x000f, _mm512_maskz_permutexvar_epi32(kAll16, gather, pixels));
  }
  blend_down_wide(top, bottom, low, high, k, count, out);
}

#undef VL_WIDER
#undef VL_WIDE_STEP
#undef VL_WIDE

// The widest steps the processor takes: 2 with AVX-512's 16-bit lanes, 1 with AVX2, else 0.
std::atomic<int> widest_allowed{2};
int width_level() {
  static const int level = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f")) return 2;
    return __builtin_cpu_supports("avx2") ? 1 : 0;
  }();
  return std::min(level, widest_allowed.load(std::memory_order_relaxed));
}

// A piece's two source rows blended across, kept while its next output row uses them too;
// a row blended only for the columns around the hole serves only rows that cross the hole.
struct RowPair {
  BlendedRow upper, lower;
  bool upper_whole = false, lower_whole = false;
  std::int32_t first = -2;  // the upper row's index; none yet
};

// The columns of a fill's row, [0, count), that are written: all, or those left and right of
// the hole's columns [hole_from, hole_to) on the rows that cross it.
struct RowSpans {
  std::array<std::pair<std::size_t, std::size_t>, 2> spans;
  std::size_t count = 0;
};
RowSpans spans_of(bool crosses_hole, std::size_t hole_from, std::size_t hole_to, std::size_t count) {
  if (!crosses_hole || hole_from >= hole_to) return {{{{0, count}}}, 1};
  RowSpans out;
  if (hole_from > 0) out.spans[out.count++] = {0, hole_from};
  if (hole_to < count) out.spans[out.count++] = {hole_to, count};
  return out;
}
RowPair& row_pair() {
  thread_local RowPair r;
  return r;
}

}  // namespace

bool fills_on_cpu(const Params& p, std::uint32_t width, std::uint32_t height) {
  // Two texels a side for the pair the filter reads, and a quad with area (mode 1 has no rotation).
  return is_plain_picture(p) && width >= 2 && height >= 2 && p.dst[2] > 0 && p.dst[3] > 0;
}

namespace {

// The columns of `box`, each the texel pair it blends across a `width` texels wide picture
// and the weights of that blend, for the fill of `box` from it.
Columns& columns_of(const Params& p, const PixelBox& box, std::uint32_t width) {
  Columns& c = columns();
  const auto count = std::size_t(box.x1 - box.x0);
  c.firsts.resize(count);
  c.low.resize(count);
  c.high.resize(count);
  c.rounding.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Tap tap =
        tap_at(box.x0 + std::int32_t(k), p.dst[0], p.dst[2], p.uv[0], p.uv[2], p.mirror == 1, width);
    c.firsts[k] = tap.first;
    c.low[k].v = pair_weights(tap.low);
    c.high[k].v = pair_weights(tap.high);
    const short low = rounding_weight(tap.low), high = rounding_weight(tap.high);
    c.rounding[k].v = _mm_setr_epi16(low, low, low, low, high, high, high, high);
  }
  return c;
}

// The fill of `box` from a `width` x `height` picture whose source row `r` `row_at(r, from, to)`
// gives, with at least its texels [from, to) in place (the row's texel 0 first).
template <typename RowAt>
void start_fill(RowAt row_at, std::uint32_t width, std::uint32_t height, const Params& p, const PixelBox& box,
                const PixelBox& hole, TargetRows target, BandWorkers& workers) {
  workers.finish();  // its columns are about to change
  if (box.empty()) return;
  const auto count = std::size_t(box.x1 - box.x0);
  Columns& c = columns_of(p, box, width);
  // The hole in the box's columns and rows; none where it is empty.
  const PixelBox in_box = intersection(hole, box);
  const auto hole_from = std::size_t(in_box.empty() ? 0 : in_box.x0 - box.x0);
  const auto hole_to = std::size_t(in_box.empty() ? 0 : in_box.x1 - box.x0);
  // Pieces of a few dozen rows: enough of them to share out evenly, each long enough that the
  // two source rows its first output row blends are worked out again only now and then.
  constexpr std::int32_t kRowsPerPiece = 32;
  const auto pieces = std::size_t((box.y1 - box.y0 + kRowsPerPiece - 1) / kRowsPerPiece);
  const std::array<float, 4> dst = p.dst, uv = p.uv;
  workers.start(pieces, [&c, row_at, height, dst, uv, box, in_box, hole_from, hole_to, target, count](std::size_t piece) {
    RowPair& pair = row_pair();
    pair.upper.resize(count);
    pair.lower.resize(count);
    pair.first = -2;
    const auto first_row = box.y0 + std::int32_t(piece) * kRowsPerPiece;
    const auto end_row = std::min(first_row + kRowsPerPiece, box.y1);
    for (std::int32_t y = first_row; y < end_row; ++y) {
      const Tap tap = tap_at(y, dst[1], dst[3], uv[1], uv[3], false, height);
      const bool whole = in_box.empty() || y < in_box.y0 || y >= in_box.y1;
      const RowSpans spans = spans_of(!whole, hole_from, hole_to, count);
      // Source row `r` blended across into `out` for this row's columns, unless it already is.
      const auto across = [&](std::int32_t r, Lanes* out, bool& out_whole, bool fresh) {
        if (!fresh && (out_whole || !whole)) return;
        // The texels the spans' pairs read: the columns' firsts run one way, so their ends hold
        // the least and the most.
        std::int32_t least = std::numeric_limits<std::int32_t>::max(), most = 0;
        for (std::size_t k = 0; k < spans.count; ++k) {
          const auto [from, to] = spans.spans[k];
          least = std::min({least, c.firsts[from], c.firsts[to - 1]});
          most = std::max({most, c.firsts[from], c.firsts[to - 1]});
        }
        const std::uint8_t* row = row_at(r, std::uint32_t(least), std::uint32_t(most) + 2);
        for (std::size_t k = 0; k < spans.count; ++k) {
          const auto [from, to] = spans.spans[k];
          switch (width_level()) {
            case 2: blend_across_wider(row, c, from, to, out); break;
            case 1: blend_across_wide(row, c, from, to, out); break;
            default: blend_across(row, c, from, to, out);
          }
        }
        out_whole = whole;
      };
      if (tap.first == pair.first + 1) {
        std::swap(pair.upper, pair.lower);
        std::swap(pair.upper_whole, pair.lower_whole);
        across(tap.first, pair.upper.data(), pair.upper_whole, false);
        across(tap.first + 1, pair.lower.data(), pair.lower_whole, true);
      } else {
        const bool fresh = tap.first != pair.first;
        across(tap.first, pair.upper.data(), pair.upper_whole, fresh);
        across(tap.first + 1, pair.lower.data(), pair.lower_whole, fresh);
      }
      pair.first = tap.first;
      std::uint8_t* out = target.pixels + std::size_t(y) * target.row_bytes + std::size_t(box.x0) * 4;
      for (std::size_t k = 0; k < spans.count; ++k) {
        const auto [from, to] = spans.spans[k];
        switch (width_level()) {
          case 2: blend_down_wider(pair.upper.data(), pair.lower.data(), tap.low, tap.high, from, to, out); break;
          case 1: blend_down_wide(pair.upper.data(), pair.lower.data(), tap.low, tap.high, from, to, out); break;
          default: blend_down(pair.upper.data(), pair.lower.data(), tap.low, tap.high, from, to, out);
        }
      }
    }
  });
}

// A row of a picture made from its rows: the texels a fill reads of it, converted here.
std::vector<std::uint8_t>& converted_row() {
  thread_local std::vector<std::uint8_t> row;
  return row;
}

}  // namespace

void start_picture_fill(const PictureRows& picture, const Params& p, const PixelBox& box, const PixelBox& hole,
                        TargetRows target, BandWorkers& workers) {
  const auto row_at = [picture](std::int32_t r, std::uint32_t, std::uint32_t) {
    return picture.pixels + std::size_t(r) * picture.row_bytes;
  };
  start_fill(row_at, picture.width, picture.height, p, box, hole, target, workers);
}

void start_picture_fill(const PictureRowSource& rows, std::uint32_t width, std::uint32_t height, const Params& p,
                        const PixelBox& box, const PixelBox& hole, TargetRows target, BandWorkers& workers) {
  const auto row_at = [&rows, width](std::int32_t r, std::uint32_t from, std::uint32_t to) {
    // A whole row's room, so each texel keeps its place; only the texels read are written.
    std::vector<std::uint8_t>& row = converted_row();
    row.resize(std::size_t(width) * 4);
    // Whole steps of the conversion's widest: a few texels more cost less than one at a time.
    constexpr std::uint32_t kStep = 32;
    to = std::min(width, from + (to - from + kStep - 1) / kStep * kStep);
    rows.convert_row(std::uint32_t(r), from, to, row.data() + std::size_t(from) * 4);
    return static_cast<const std::uint8_t*>(row.data());
  };
  start_fill(row_at, width, height, p, box, hole, target, workers);
}

PixelBox texels_sampled(const Params& p, const PixelBox& pixels, std::uint32_t width, std::uint32_t height) {
  if (pixels.empty() || width == 0 || height == 0) return {};
  // The texel pairs the first and last pixel centres blend along an axis, with a texel more
  // on each side for the rounding of the rasteriser's coordinate.
  const auto span = [](std::int32_t from, std::int32_t to, double start, double size_px, double uv_from, double uv_to,
                       bool mirror, std::uint32_t texels) -> std::pair<std::int32_t, std::int32_t> {
    double least = 0, most = 0;
    for (const std::int32_t i : {from, to - 1}) {
      double f = (i + 0.5 - start) / size_px;
      if (mirror) f = 1.0 - f;
      const double at = (uv_from + (uv_to - uv_from) * f) * texels - 0.5;
      least = i == from ? at : std::min(least, at);
      most = i == from ? at : std::max(most, at);
    }
    const double last = double(texels);
    return {std::int32_t(std::clamp(std::floor(least) - 1, 0.0, last)),
            std::int32_t(std::clamp(std::floor(most) + 3, 0.0, last))};
  };
  const auto [x0, x1] = span(pixels.x0, pixels.x1, p.dst[0], p.dst[2], p.uv[0], p.uv[2], p.mirror == 1, width);
  const auto [y0, y1] = span(pixels.y0, pixels.y1, p.dst[1], p.dst[3], p.uv[1], p.uv[3], false, height);
  return {x0, y0, x1, y1};
}

void cap_fill_steps(int widest) { widest_allowed.store(widest, std::memory_order_relaxed); }

}  // namespace vl_render
