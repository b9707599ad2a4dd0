/*
 * Checks two properties of the resampler: a flat picture stays exactly flat, and a hard edge stays
 * in place when shrunk.
 */
#include "vl_image/resize.h"

#include <gtest/gtest.h>

namespace vl_image {
namespace {

vl::RgbaImage filled(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> c) {
  vl::RgbaImage im{w, h, {}};
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) im.pixels.insert(im.pixels.end(), c.begin(), c.end());
  return im;
}

TEST(ResizeLanczos, KeepsFlatColoursAndTheSplitOfTwoHalves) {
  const auto flat = resize_lanczos3(filled(256, 256, {200, 40, 90, 255}), 96, 96);
  ASSERT_EQ(flat.width, 96u);
  ASSERT_EQ(flat.height, 96u);
  EXPECT_EQ(flat, filled(96, 96, {200, 40, 90, 255}));

  // Left half black, right half white: the far edges keep their colours, the middle is between.
  vl::RgbaImage halves = filled(64, 8, {0, 0, 0, 255});
  for (std::uint32_t y = 0; y < 8; ++y)
    for (std::uint32_t x = 32; x < 64; ++x)
      for (int c = 0; c < 3; ++c) halves.pixels[(y * 64 + x) * 4 + c] = 255;
  // Scale 4 reaches 12 samples each way: output 0 is centred at 2 and reads up to 14, all black.
  const auto small = resize_lanczos3(halves, 16, 2);
  EXPECT_EQ(small.pixels[0], 0);
  EXPECT_EQ(small.pixels[15 * 4], 255);
  // Outputs 7 and 8 are centred at 30 and 34, on either side of the edge at 32.
  EXPECT_GT(small.pixels[8 * 4], 128);
  EXPECT_LT(small.pixels[7 * 4], 128);
}

}  // namespace
}  // namespace vl_image
