/*
 * Pins down the PNG and JPEG encoders: exact file bytes for three PNG option sets, round trips
 * through the decoder, and refusal of pictures whose bytes do not fit their size. The PNG byte and
 * round-trip tests share sample(), so a change to its formula also changes the bytes that the
 * stored fixtures must match.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vl_image/decode.h"
#include "vl_image/jpeg_encode.h"
#include "vl_image/png_encode.h"

namespace vl_image {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_fixture(const std::string& name) {
  // Read as binary from the source tree, so no newline translation alters the bytes.
  std::ifstream in(std::filesystem::path(VL_SOURCE_DIR) / "libs/vl_image/tests/fixtures" / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 7 x 5 pixels with every alpha kind (opaque, clear, between) and no two rows alike.
vl::RgbaImage sample() {
  vl::RgbaImage image{7, 5, Bytes(7 * 5 * 4)};
  for (std::uint32_t i = 0; i < 7 * 5; ++i) {
    image.pixels[i * 4] = static_cast<std::uint8_t>(i * 37);
    image.pixels[i * 4 + 1] = static_cast<std::uint8_t>(255 - i * 11);
    image.pixels[i * 4 + 2] = static_cast<std::uint8_t>(i * i);
    // Every third pixel gets alpha i * 7: 0 at i = 0, then 21, 42 and so on up to 231 at i = 33.
    image.pixels[i * 4 + 3] = static_cast<std::uint8_t>(i % 3 ? 255 : i * 7);
  }
  return image;
}

// The files each caller wrote before the encoders became one: the recording's cursor images,
// the render's pictures and the program's screenshots and icon. Their bytes must not move.
TEST(EncodePng, WritesEachCallersBytes) {
  struct Case {
    const char* fixture;
    PngOptions options;
  };
  const Case cases[] = {{"cursor_store.png", PngOptions{}}, {"render.png", kFastPng}, {"app.png", kSrgbPng}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    auto png = encode_png(sample(), c.options);
    ASSERT_TRUE(png) << png.error().to_string();
    // Compares compressed bytes, so a different deflate implementation or filter choice fails here
    // even if the pixels are equal.
    EXPECT_EQ(*png, read_fixture(c.fixture));
  }
}

TEST(EncodePng, RoundTripsExactly) {
  // The last set asks for level 9 and no sRGB chunk.
  for (const PngOptions& options : {PngOptions{}, kFastPng, kSrgbPng, PngOptions{9, false}}) {
    auto png = encode_png(sample(), options);
    ASSERT_TRUE(png) << png.error().to_string();
    auto back = decode_image_rgba(*png);
    ASSERT_TRUE(back) << back.error().to_string();
    // Exact equality includes the colour under pixel 0, which is fully transparent.
    EXPECT_EQ(*back, sample());
  }
}

TEST(EncodeJpeg, RoundTripsCloseWithAlphaDropped) {
  vl::RgbaImage flat{16, 8, {}};
  // Alpha 17 goes in and 255 must come out, with the colour unchanged, which shows that alpha is
  // dropped and not blended in.
  for (int i = 0; i < 16 * 8; ++i) flat.pixels.insert(flat.pixels.end(), {200, 40, 90, 17});
  auto jpeg = encode_jpeg(flat, 95);
  ASSERT_TRUE(jpeg) << jpeg.error().to_string();
  auto back = decode_image_as(*jpeg, ImageFormat::Jpeg);
  ASSERT_TRUE(back) << back.error().to_string();
  ASSERT_EQ(back->width, 16u);
  ASSERT_EQ(back->height, 8u);
  for (std::size_t i = 0; i < back->pixels.size(); i += 4) {
    EXPECT_NEAR(back->pixels[i], 200, 3);
    EXPECT_NEAR(back->pixels[i + 1], 40, 3);
    EXPECT_NEAR(back->pixels[i + 2], 90, 3);
    EXPECT_EQ(back->pixels[i + 3], 255);
  }
}

TEST(Encode, RefusesPicturesWhoseBytesDoNotMatchTheirSize) {
  // A 2 x 2 picture needs 16 bytes; one short and one over must both fail, so the check is for
  // equality.
  const vl::RgbaImage bad[] = {{0, 1, {}}, {1, 0, {}}, {2, 2, Bytes(15)}, {2, 2, Bytes(17)}};
  for (const vl::RgbaImage& image : bad) {
    SCOPED_TRACE(std::to_string(image.width) + "x" + std::to_string(image.height));
    auto png = encode_png(image, {});
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error().to_string(), "a PNG needs width x height x 4 bytes of at least one pixel");
    auto jpeg = encode_jpeg(image, 90);
    ASSERT_FALSE(jpeg);
    EXPECT_EQ(jpeg.error().to_string(), "JPEG encoding needs a non-empty RGBA picture");
  }
}

}  // namespace
}  // namespace vl_image
