// The fast colour conversions give the reference loops' bytes exactly, for sizes that end
// inside a vector step (odd sizes included, which the reference handles too) and a whole
// 1080p frame, over inputs that take every byte value.

#include <gtest/gtest.h>

#include <vector>

#include "colour_conversion_reference.h"
#include "reader/yuv_to_rgba.h"
#include "writer/rgba_to_yuv420p.h"

namespace vl_media {
namespace {

struct MatchSize {
  std::uint32_t width, height;
};
constexpr MatchSize kMatchSizes[] = {{1, 1}, {2, 2}, {3, 3}, {17, 9}, {18, 10}, {34, 4}, {1920, 1080}};

TEST(ColourConversionMatch, RgbaToYuv420pGivesTheReferenceBytes) {
  for (const MatchSize s : kMatchSizes) {
    SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
    std::vector<std::uint8_t> rgba(std::size_t{s.width} * s.height * 4);
    reference::fill_every_byte_value(rgba);
    const std::size_t planes = std::size_t{s.width} * s.height + 2 * std::size_t{s.width / 2} * (s.height / 2);
    std::vector<std::uint8_t> want(planes, 0), got(planes, 0);
    reference::rgba_to_yuv420p(rgba, s.width, s.height, want);
    writer::rgba_to_yuv420p(rgba, s.width, s.height, got);
    ASSERT_EQ(got, want);
  }
}

// Every width up to three wide steps and a narrow one, so each way a row splits between the
// wide steps, the narrow ones and the plain loop ends is met.
TEST(ColourConversionMatch, RgbaToYuv420pGivesTheReferenceBytesAtEveryWidth) {
  for (std::uint32_t width = 2; width <= 3 * 32 + 16 + 2; width += 2) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    const std::uint32_t height = 4;
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    reference::fill_every_byte_value(rgba);
    const std::size_t planes = std::size_t{width} * height * 3 / 2;
    std::vector<std::uint8_t> want(planes, 0), got(planes, 0);
    reference::rgba_to_yuv420p(rgba, width, height, want);
    writer::rgba_to_yuv420p(rgba, width, height, got);
    ASSERT_EQ(got, want);
  }
}

TEST(ColourConversionMatch, Yuv420pToRgbaGivesTheReferenceBytes) {
  const vl::YuvColours colours[] = {{vl::YuvMatrix::bt709, false}, {vl::YuvMatrix::bt601, true},
                                    {vl::YuvMatrix::bt2020, false}};
  for (const MatchSize s : kMatchSizes)
    for (const vl::YuvColours c : colours)
      for (const bool bgra : {false, true}) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height << " matrix " << int(c.matrix) << " full "
                                          << c.full_range << " bgra " << bgra);
        // An odd size reads one chroma row and sample past its planes: padding keeps that inside.
        std::vector<std::uint8_t> planes(std::size_t{s.width} * s.height +
                                         2 * std::size_t{s.width / 2} * (s.height / 2) + s.width + 2);
        reference::fill_every_byte_value(planes);
        const reader::YuvFactors f = reader::yuv_factors(c);
        std::vector<std::uint8_t> want(std::size_t{s.width} * s.height * 4), got(want.size());
        reference::yuv420p_to_rgba(planes, s.width, s.height, f, bgra, want.data());
        reader::yuv420p_to_rgba(planes, s.width, s.height, f, bgra, got.data());
        ASSERT_EQ(got, want);
      }
}

}  // namespace
}  // namespace vl_media
