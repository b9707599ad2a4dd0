/*
 * Tests how cursor images are identified, encoded and stored. A hash of the pixels tells images
 * apart, each new image becomes a PNG under cursors, and cursors.json lists what has been saved.
 * The images are computed from a seed, so the same arguments give the same pixels and hash again.
 */
#include "vl_recording/cursor/cursor_store.h"

#include "test_folder.h"
#include "vl_recording/file_read.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

namespace vl_recording::cursor {
namespace {

namespace fs = std::filesystem;

fs::path fresh_recording(std::string_view name) {
  const fs::path dir = fresh_folder(name);
  fs::create_directories(dir / "cursors");
  return dir;
}

// A w x h image whose pixels are derived from `seed`, the hot spot at (1, 2).
CursorImage image(std::uint32_t w, std::uint32_t h, std::uint8_t seed) {
  CursorImage img;
  img.width = w;
  img.height = h;
  img.hot_spot_x = 1;
  img.hot_spot_y = 2;
  // Four bytes per pixel, each 7 above the last and wrapping at 256: seed 9 starts with 9, 16, 23.
  // Different seeds therefore give different pixels.
  for (std::uint32_t i = 0; i < w * h * 4; ++i) img.pixels.push_back(static_cast<std::uint8_t>(i * 7 + seed));
  return img;
}

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(CursorIds, Fnv1aOfThePixelBytes) {
  // Hashing nothing returns the starting value of 64-bit FNV-1a, so this pins that constant by
  // itself.
  EXPECT_EQ(pixel_hash({}), 0xcbf29ce484222325ull);
  EXPECT_EQ(pixel_hash(bytes("a")), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(pixel_hash(bytes("foobar")), 0x85944171f73967e8ull);
  EXPECT_EQ(custom_cursor_id(0xaf63dc4c8601ec8cull), "custom-af63dc4c8601ec8c");
  // The hash is padded to sixteen hex digits, so a small one still gives an id of full length.
  EXPECT_EQ(custom_cursor_id(0x1f), "custom-000000000000001f");
}

// The chunk types of a PNG file, in order.
std::vector<std::string> chunk_types(const std::string& png) {
  std::vector<std::string> types;
  // Starts after the 8-byte PNG signature. The bound keeps the reads of length and type, 8 bytes
  // together, inside the data.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
    // The length is big-endian. The top byte is widened first, because shifting it by 24 as an int
    // could overflow.
    const std::size_t length = (std::size_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    types.push_back(png.substr(at + 4, 4));
    // Besides its data a chunk has a length, a type and a checksum of 4 bytes each, which makes
    // 12.
    at += 12 + length;
  }
  return types;
}

TEST(CursorPng, EightBitRgbaWithTheSamePixels) {
  const CursorImage img = image(5, 3, 9);
  const std::string png = encode_png(img);
  // An assertion that stops the test, since the header bytes read below must exist. The signature
  // and the IHDR chunk take 8 + 25 = 33 bytes.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(chunk_types(png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // The IHDR data starts after 8 bytes of signature, 4 of length and 4 of type. Width and height
  // are big-endian, so their low bytes are at 3 and 7. The five bytes after them are bit depth 8,
  // colour type 6 for RGBA, and zeros for compression, filter and no interlacing.
  const auto* ihdr = reinterpret_cast<const unsigned char*>(png.data() + 16);
  EXPECT_EQ(ihdr[3], 5);
  EXPECT_EQ(ihdr[7], 3);
  EXPECT_EQ(std::vector<int>(ihdr + 8, ihdr + 13), (std::vector<int>{8, 6, 0, 0, 0}));

  png_image decoded{};
  // libpng refuses the structure unless its version is set before the read begins.
  decoded.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()));
  // Has to be set before the next line, because PNG_IMAGE_SIZE works out the buffer from the
  // chosen format.
  decoded.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
  ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, img.pixels);

  CursorImage wrong = img;
  // One byte short of width x height x 4, which the encoder reports by returning an empty string.
  wrong.pixels.pop_back();
  EXPECT_TRUE(encode_png(wrong).empty());
}

TEST(CursorStore, StoresEachImageOnceAndListsIt) {
  const fs::path dir = fresh_recording("cursor_store");
  // The scale divides the listed sizes and hot spots: 48 / 1.5 = 32.0 for the arrow, and the hot
  // spot (1, 2) becomes (0.666..., 1.333...).
  CursorStore store(dir, 1.5);
  const CursorImage arrow = image(48, 48, 1);
  const std::uint64_t arrow_hash = pixel_hash(arrow.pixels);
  EXPECT_EQ(*store.save_image("arrow", true, arrow, arrow_hash), "arrow");
  // The same pixels met again under another name keep the first id; nothing more is written.
  EXPECT_EQ(*store.save_image(custom_cursor_id(arrow_hash), false, arrow, arrow_hash), "arrow");
  // An id already listed, with pixels not seen before, is returned as it is.
  EXPECT_EQ(*store.save_image("arrow", true, image(4, 4, 2), 42), "arrow");
  const CursorImage other = image(2, 2, 3);
  const std::string other_id = custom_cursor_id(pixel_hash(other.pixels));
  EXPECT_EQ(*store.save_image(other_id, false, other, pixel_hash(other.pixels)), other_id);

  // Four saves leave two files, since two of the calls returned an id that was already there.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cursors"), fs::directory_iterator()), 2);
  EXPECT_EQ(*vl_recording::read_file(dir / "cursors" / "arrow.png"), encode_png(arrow));
  EXPECT_EQ(*vl_recording::read_file(dir / "cursors.json"),
            "[\n"
            R"({"hotSpot":{"x":0.6666666666666666,"y":1.3333333333333333},"id":"arrow","standardSize":{"height":32.0,"width":32.0},"systemCursor":true})"
            ",\n"
            R"({"hotSpot":{"x":0.6666666666666666,"y":1.3333333333333333},"id":")" + other_id +
                R"(","standardSize":{"height":1.3333333333333333,"width":1.3333333333333333},"systemCursor":false})"
                "\n]");
  EXPECT_EQ(store.entries().size(), 2u);
  EXPECT_EQ(cursors_json_text({}), "[\n\n]");
}

TEST(CursorStore, FailuresKeepTheIdUsable) {
  const fs::path dir = fresh_recording("cursor_store_fail");
  CursorStore store(dir, 1);
  CursorImage broken = image(2, 2, 1);
  // A 2 x 2 image needs 16 bytes, so 3 make the encoding fail. The error names the cursor id.
  broken.pixels.resize(3);
  EXPECT_EQ(store.save_image("help", true, broken, 7).error().fmt(), "capture: cursor help: png encode failed");

  // A folder in the place of the list lets the image be written but makes the rewrite of the list
  // fail.
  fs::create_directories(dir / "cursors.json");
  auto failed = store.save_image("wait", true, image(1, 1, 1), 8);
  ASSERT_FALSE(failed);
  EXPECT_EQ(std::get<RecordingError::Io>(failed.error().kind).path, dir / "cursors.json");
  EXPECT_TRUE(fs::exists(dir / "cursors" / "wait.png"));
  EXPECT_EQ(store.entries().size(), 1u);  // written by the next rewrite that succeeds
  // Hash 8 was remembered although the list could not be written, so the same pixels still lead to
  // the first id.
  EXPECT_EQ(*store.save_image("other", false, image(1, 1, 1), 8), "wait");
}

}  // namespace
}  // namespace vl_recording::cursor
