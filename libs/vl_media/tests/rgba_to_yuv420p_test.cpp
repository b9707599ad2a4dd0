// RGBA frames into BT.709 studio-range planes: the matrix's values for known colours, each
// 2 x 2 block's U and V from its mean colour, and the planes' order and layout.

#include "writer/rgba_to_yuv420p.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vl_media::writer {
namespace {

struct Yuv {
  int y, u, v;
};

// One colour over a 2 x 2 frame.
Yuv converted(std::array<std::uint8_t, 3> rgb) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
  std::vector<std::uint8_t> out(6);
  rgba_to_yuv420p(rgba, 2, 2, out);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(out[i], out[0]);
  return {out[0], out[4], out[5]};
}

TEST(RgbaToYuv420p, ColoursTakeTheirBt709StudioRangeValues) {
  const struct {
    std::array<std::uint8_t, 3> rgb;
    Yuv yuv;
  } cases[] = {
      {{0, 0, 0}, {16, 128, 128}},       {{255, 255, 255}, {235, 128, 128}}, {{128, 128, 128}, {126, 128, 128}},
      {{255, 0, 0}, {63, 102, 240}},     {{0, 255, 0}, {173, 42, 26}},       {{0, 0, 255}, {32, 240, 118}},
      {{255, 255, 0}, {219, 16, 138}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]));
    const Yuv got = converted(c.rgb);
    EXPECT_EQ(got.y, c.yuv.y);
    EXPECT_EQ(got.u, c.yuv.u);
    EXPECT_EQ(got.v, c.yuv.v);
  }
}

// A 4 x 2 frame: a black and white block beside a red one. Y follows each pixel; the left
// block's U and V are grey's, as the mean of its pixels is.
TEST(RgbaToYuv420p, EachBlockTakesTheMeanColourAndThePlanesFollowOneAnother) {
  const std::uint8_t k[] = {0, 0, 0, 255}, w[] = {255, 255, 255, 255}, r[] = {255, 0, 0, 255};
  std::vector<std::uint8_t> rgba;
  for (const std::uint8_t* p : {k, w, r, r, w, k, r, r}) rgba.insert(rgba.end(), p, p + 4);
  std::vector<std::uint8_t> out(12);
  rgba_to_yuv420p(rgba, 4, 2, out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{16, 235, 63, 63, 235, 16, 63, 63, 128, 102, 128, 240}));
}

}  // namespace
}  // namespace vl_media::writer
