/*
 * Checks the decoder on files built in memory by the fixtures: right pixels for each format,
 * refusal of unreadable and oversized input, and steady behaviour on damaged files. Apart from the
 * last test, which checks premultiply alone, they all go through decode_image_rgba, which is given
 * no format and must find it from the bytes.
 */
#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "vl_image/decode.h"
#include "vl_image/png_encode.h"
#include "vl_image/premultiply.h"

namespace vl_image {
namespace {

using testing::Bytes;

vl::RgbaImage image_of(std::uint32_t w, std::uint32_t h, Bytes px) { return {w, h, std::move(px)}; }

Bytes png_of(const vl::RgbaImage& image) {
  auto bytes = encode_png(image, kFastPng);
  EXPECT_TRUE(bytes) << bytes.error().to_string();
  return *bytes;
}

TEST(DecodeImage, EachFormatByItsContent) {
  // Alphas 255, 128 and 0 are all present, with blue under the 0, so the PNG path must keep even a
  // colour that cannot be seen.
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 255};
  const Bytes translucent = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 1, 9, 8, 7, 255};
  // JPEG blurs colour between neighbours: one flat colour decodes close to itself.
  Bytes flat_rgb, flat_rgba;
  for (int i = 0; i < 256; ++i) {
    flat_rgb.insert(flat_rgb.end(), {200, 40, 90});
    flat_rgba.insert(flat_rgba.end(), {200, 40, 90, 255});
  }
  struct Case {
    const char* name;
    Bytes file;
    Bytes want;
    int tolerance;
  };
  // The grey sample 0x80ff is 33023, and 33023 / 257 is about 128.49, so 128 comes out whether the
  // low byte is dropped or rounded in.
  const Case cases[] = {
      {"png", png_of(image_of(2, 2, rgba)), rgba, 0},
      // Lossless WebP may drop the colour of fully transparent pixels: none here.
      {"webp", testing::lossless_webp(2, 2, translucent), translucent, 0},
      {"jpeg", testing::rgb_jpeg(16, 16, flat_rgb), flat_rgba, 3},
      {"grey jpeg", testing::rgb_jpeg(2, 1, {10, 200}, true), {10, 10, 10, 255, 200, 200, 200, 255}, 2},
      // The first frame only; palette entry 0 is transparent there.
      {"gif", testing::two_frame_gif(2, 2, {1, 0, 2, 3}, {3, 3, 3, 3}),
       {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255}, 0},
      {"16-bit grey png", testing::grey16_png(2, 1, {0xffff, 0x80ff}), {255, 255, 255, 255, 128, 128, 128, 255}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decode_image_rgba(c.file);
    ASSERT_TRUE(image) << image.error().to_string();
    ASSERT_EQ(image->pixels.size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_NEAR(image->pixels[i], c.want[i], c.tolerance) << "byte " << i;
    }
  }
}

TEST(DecodeImage, RefusesWhatItCannotRead) {
  // The first 60 bytes of this file hold the signature and the header chunk, 33 bytes together,
  // but not the end.
  const Bytes png = png_of(image_of(8, 8, Bytes(8 * 8 * 4, 7)));
  struct Case {
    const char* name;
    Bytes file;
    std::string error;  // a prefix
  };
  const Case cases[] = {
      {"empty", {}, "the image format could not be determined"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "the image format could not be determined"},
      {"riff that is not webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "the image format"},
      {"truncated png", Bytes(png.begin(), png.begin() + 60), ""},
      {"truncated jpeg", {0xff, 0xd8, 0xff, 0xe0, 0, 16}, ""},
      {"truncated webp", {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8'}, "WebP: "},
      {"truncated gif", {'G', 'I', 'F', '8', '9', 'a', 2}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decode_image_rgba(c.file);
    ASSERT_FALSE(image);
    EXPECT_FALSE(image.error().to_string().empty());
    // Searching with rfind from position 0 can only match at the start, which makes it a prefix
    // test.
    EXPECT_EQ(image.error().to_string().rfind(c.error, 0), 0u) << image.error().to_string();
  }
}

TEST(DecodeImage, RefusesOversizePicturesBeforeDecoding) {
  const Bytes rgba(8 * 4 * 4, 200);
  const Bytes rgb(8 * 4 * 3, 200);
  const Bytes indices(8 * 4, 1);
  const Bytes files[] = {png_of(image_of(8, 4, rgba)), testing::lossless_webp(8, 4, rgba),
                         testing::rgb_jpeg(8, 4, rgb), testing::two_frame_gif(8, 4, indices, indices)};
  for (const Bytes& file : files) {
    // 8 x 4 is exactly at side 8 and 32 pixels, so the limits are inclusive.
    ASSERT_TRUE(decode_image_rgba(file, {8, 32}));
    // One limit fails on the longer side alone, the other on the pixel count alone.
    for (ImageLimits limits : {ImageLimits{7, 1000}, ImageLimits{100, 31}}) {
      auto image = decode_image_rgba(file, limits);
      ASSERT_FALSE(image);
      EXPECT_NE(image.error().to_string().find("8 x 4 is too large"), std::string::npos)
          << image.error().to_string();
    }
  }
}

// A GIF's picture spans its screen and its first frame: a wide screen and a tall frame, each
// within the limits, make a picture beyond them.
TEST(DecodeImage, RefusesAGifWhoseScreenAndFrameTogetherAreTooLarge) {
  const Bytes indices(8, 1);
  Bytes file = testing::two_frame_gif(1, 8, indices, indices);
  // GIF keeps the screen's width and height as little-endian pairs at bytes 6 to 9.
  file[6] = 8, file[7] = 0, file[8] = 1, file[9] = 0;  // the screen: 8 x 1
  // Joined they cover 8 x 8 = 64 pixels, over the limit of 32, though each has just 8.
  auto image = decode_image_rgba(file, {8, 32});
  ASSERT_FALSE(image);
  EXPECT_NE(image.error().to_string().find("8 x 8 is too large"), std::string::npos) << image.error().to_string();
}

TEST(DecodeImage, DamagedFilesFailWithoutHarm) {
  // Flipped bytes and cut-off ends in every format: each decode returns a picture or an
  // error, never more pixels than the header promised.
  Bytes rgba(16 * 12 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 % 251);
  Bytes rgb(16 * 12 * 3, 90);
  const Bytes indices(16 * 12, 2);
  const Bytes files[] = {png_of(image_of(16, 12, rgba)), testing::lossless_webp(16, 12, rgba),
                         testing::rgb_jpeg(16, 12, rgb), testing::two_frame_gif(16, 12, indices, indices)};
  // A fixed seed and wrapping 32-bit arithmetic damage the files the same way on each run, so a
  // failure can be repeated.
  std::uint32_t seed = 1;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (const Bytes& file : files) {
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = file;
      // Every third round cuts the file to a shorter length, possibly 0; the others hit it in one
      // to four places.
      if (round % 3 == 0) {
        damaged.resize(next() % damaged.size());
      } else {
        // The XOR value is 1 to 255, never 0, so each hit changes its byte.
        for (int k = 0; k < 1 + round % 4; ++k) damaged[next() % damaged.size()] ^= static_cast<std::uint8_t>(1 + next() % 255);
      }
      // Small limits refuse damaged headers that claim huge pictures.
      auto image = decode_image_rgba(damaged, {64, 64 * 64});
      if (image) {
        ASSERT_EQ(image->pixels.size(), std::size_t{image->width} * image->height * 4);
      }
    }
  }
}

TEST(DecodeImage, PremultipliesWithRounding) {
  // Half alpha, zero alpha, full alpha and alpha 1, where 255 becomes 382 / 255 = 1 and 3 becomes
  // 130 / 255 = 0.
  Bytes px = {255, 255, 255, 128, 10, 20, 30, 0, 200, 100, 50, 255, 255, 3, 1, 1};
  premultiply(px);
  EXPECT_EQ(px, (Bytes{128, 128, 128, 128, 0, 0, 0, 0, 200, 100, 50, 255, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace vl_image
