/*
 * Encodes small pictures as PNG, turns them into textures from a file or straight from memory, and
 * checks the results. Texel values are checked by drawing the texture into a frame of its own size
 * and reading that back, so those checks also depend on the compositor. Files go into an images
 * directory under VL_TEST_TMP.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gpu_fixture.h"
#include "vl_render/compositor.h"
#include "vl_render/image.h"
#include "vl_image/png_encode.h"

namespace vl_render {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

vl::RgbaImage image_of(std::uint32_t w, std::uint32_t h, Bytes px) { return {w, h, std::move(px)}; }

Bytes png_of(const vl::RgbaImage& image) {
  auto bytes = vl_image::encode_png(image, vl_image::kFastPng);
  EXPECT_TRUE(bytes) << bytes.error().to_string();
  return *bytes;
}

// The temporary stream is destroyed at the end of its statement, so the file is flushed and closed
// before the path is returned. Writing the same name again replaces the earlier contents.
fs::path write_file(const std::string& name, const Bytes& bytes) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "images";
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  return dir / name;
}

// What a texture holds, read back by drawing it 1:1 as a premultiplied picture.
Bytes texture_bytes(const GpuTexture& texture) {
  // The frame takes the texture's size so that each texel lands on exactly one pixel and no
  // scaling alters the bytes.
  Frame frame;
  frame.width = texture.width();
  frame.height = texture.height();
  frame.layers.push_back({Layer::Overlay{texture, {0, 0, 1, 1},
                                         {0, 0, double(frame.width), double(frame.height)}, 0, 1, 0,
                                         std::nullopt, std::nullopt}});
  Compositor compositor = testing::make_compositor();
  return testing::render_and_read(compositor, frame);
}

TEST(LoadImage, UploadsPremultipliedWhateverTheName) {
  // A PNG named .jpg is read as PNG.
  const fs::path path = write_file("picture.jpg", png_of(image_of(2, 1, {255, 255, 255, 128, 10, 20, 30, 0})));
  auto texture = load_image_rgba(testing::test_gpu(), path);
  ASSERT_TRUE(texture) << texture.error().to_string();
  EXPECT_EQ(texture->label(), path.string());
  EXPECT_EQ(texture->width(), 2u);
  // White at alpha 128 becomes 255 * 128 / 255 = 128 in each colour. The second pixel has alpha 0,
  // so its 10, 20, 30 become 0.
  EXPECT_EQ(texture_bytes(*texture), (Bytes{128, 128, 128, 128, 0, 0, 0, 0}));
}

TEST(LoadImage, ReadFailuresAndOversizeAreErrors) {
  // The second path is a directory: it exists but cannot be read as a picture file, a different
  // failure from a missing one.
  for (const fs::path& p : {fs::path(VL_TEST_TMP) / "images" / "missing.png", fs::path(VL_TEST_TMP)}) {
    auto texture = load_image_rgba(testing::test_gpu(), p);
    ASSERT_FALSE(texture);
    EXPECT_FALSE(texture.error().to_string().empty());
  }
  // Wider than the largest texture: refused from the header, never uploaded.
  const std::uint32_t too_wide = testing::test_gpu().max_texture_size() + 1;
  // One row keeps the picture small while its width is one texel over the limit.
  const Bytes file = png_of(image_of(too_wide, 1, Bytes(std::size_t{too_wide} * 4, 9)));
  auto texture = decode_image_texture(testing::test_gpu(), file, "wide");
  ASSERT_FALSE(texture);
  EXPECT_NE(texture.error().to_string().find("too large"), std::string::npos);
}

TEST(BlankTexture, ZeroSizeIsOnePixel) {
  auto blank = testing::test_gpu().blank_texture(0, 0, "frames");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->width(), 1u);
  EXPECT_EQ(blank->height(), 1u);
  EXPECT_EQ(blank->label(), "frames");
}

}  // namespace
}  // namespace vl_render
