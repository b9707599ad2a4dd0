// SVG pictures drawn by the real librsvg: their sizes, the limits and errors, the default face,
// outside files that must not draw, and the picture added to a package through a private folder.
#include "vl_services/host/svg_picture.h"

#include "vl_core/base64.h"
#include "vl_http/testing/payload.h"
#include "vl_image/decode.h"
#include "vl_image/png_encode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vl_services::host {
namespace {

namespace fs = std::filesystem;

fs::path scratch() { return vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "svg-pictures"); }

// The program's cache folder, where the built-in faces are written on the first drawing, kept
// below the tests' own folder.
class SvgPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XDG_CACHE_HOME", (fs::path(VL_TEST_TMP) / "svg-pictures" / "cache").c_str(), 1);
  }
  static void TearDownTestSuite() { ::unsetenv("XDG_CACHE_HOME"); }
};

vl::RgbaImage decoded(const SvgPicture& picture) {
  auto image = vl_image::decode_image_as(picture.png, vl_image::ImageFormat::Png);
  EXPECT_TRUE(image) << image.error().message;
  return image ? std::move(*image) : vl::RgbaImage{};
}

std::size_t opaque_pixels(const vl::RgbaImage& image) {
  std::size_t n = 0;
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] > 128;
  return n;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SvgPictures, SizedToTheTargetWithinTheLongestSide) {
  const struct {
    const char* svg_size;
    std::uint32_t width, height;
  } cases[] = {
      {"viewBox=\"0 0 100 50\"", 1600, 800},
      {"viewBox=\"0 0 8000 2000\"", 4096, 1024},
      {"viewBox=\"0 0 2000 1000\"", 2000, 1000},
      {"width=\"20\" height=\"30\"", 1067, 1600},
  };
  for (const auto& c : cases) {
    const std::string svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + c.svg_size +
                            "><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
    auto picture = render_svg(svg, kSvgPictureTarget);
    ASSERT_TRUE(picture) << c.svg_size << ": " << picture.error();
    EXPECT_EQ(picture->width, c.width) << c.svg_size;
    EXPECT_EQ(picture->height, c.height) << c.svg_size;
    const vl::RgbaImage image = decoded(*picture);
    ASSERT_EQ(image.width, c.width);
    // The red square in the top left corner (its first pixel may be partly covered where the
    // rounded size centres the drawing), the rest transparent.
    const std::uint8_t* inside = image.pixels.data() + (image.width + 1) * 4;
    EXPECT_EQ(inside[0], 255) << c.svg_size;
    EXPECT_EQ(inside[3], 255) << c.svg_size;
    EXPECT_EQ(image.pixels[image.pixels.size() - 1], 0) << c.svg_size;
  }
}

TEST_F(SvgPictures, RefusedTexts) {
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><!--";
  const std::string tail = "--></svg>";
  const std::string exactly_largest = head + std::string(kLargestSvgBytes - head.size() - tail.size(), 'x') + tail;
  ASSERT_EQ(exactly_largest.size(), 400'000u);
  EXPECT_TRUE(render_svg(exactly_largest, kSvgPictureTarget));

  const struct {
    std::string svg;
    std::string error_start;
  } cases[] = {
      {exactly_largest + " ", "the SVG is too large (400 KB; at most 400 KB)"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>",
       "the SVG has no size: give it a viewBox or a width and height"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0.5 10\"/>",
       "the SVG has no size: give it a viewBox or a width and height"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect", "that is not SVG that can be drawn: "},
      {"plain words", "that is not SVG that can be drawn: "},
  };
  for (const auto& c : cases) {
    auto picture = render_svg(c.svg, kSvgPictureTarget);
    ASSERT_FALSE(picture) << c.svg.substr(0, 80);
    EXPECT_EQ(picture.error().substr(0, c.error_start.size()), c.error_start) << picture.error();
  }
}

// Text that names no family is drawn in Inter, and a family the SVG names is kept.
TEST_F(SvgPictures, TextWithoutAFamilyIsInter) {
  const auto drawn = [](const std::string& root_attributes, const std::string& text_attributes) {
    auto picture = render_svg("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 100\" " + root_attributes +
                                  "><text x=\"10\" y=\"70\" font-size=\"60\" " + text_attributes + ">Qg 2026</text></svg>",
                              400);
    EXPECT_TRUE(picture) << picture.error();
    return picture ? decoded(*picture).pixels : std::vector<std::uint8_t>{};
  };
  const auto unnamed = drawn("", "");
  ASSERT_FALSE(unnamed.empty());
  EXPECT_TRUE(unnamed == drawn("", "font-family=\"Inter\""));
  const auto montserrat = drawn("", "font-family=\"Montserrat\"");
  EXPECT_FALSE(unnamed == montserrat);
  EXPECT_TRUE(drawn("font-family=\"Montserrat\"", "") == montserrat);
}

// Only data: pictures draw: a file: address or a name relative to anywhere draws nothing.
TEST_F(SvgPictures, OutsideFilesDrawNothing) {
  const fs::path dir = scratch();
  auto red = vl_image::encode_png(vl::RgbaImage{4, 4, std::vector<std::uint8_t>(64, 255)}, {});
  ASSERT_TRUE(red);
  std::ofstream(dir / "white.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(red->data()), std::streamsize(red->size()));
  const auto opaque_with = [](const std::string& href) {
    auto picture = render_svg("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                              "viewBox=\"0 0 100 100\"><image width=\"100\" height=\"100\" href=\"" +
                                  href + "\" xlink:href=\"" + href + "\"/></svg>",
                              100);
    EXPECT_TRUE(picture) << href << ": " << picture.error();
    return picture ? opaque_pixels(decoded(*picture)) : 0;
  };
  EXPECT_EQ(opaque_with("file://" + (dir / "white.png").string()), 0u);
  EXPECT_EQ(opaque_with((dir / "white.png").string()), 0u);
  EXPECT_EQ(opaque_with("white.png"), 0u);
  EXPECT_EQ(opaque_with("data:image/png;base64," + vl::base64_encode(std::span<const std::uint8_t>(*red))),
            10000u);
}

TEST_F(SvgPictures, SameTextSameName) {
  const std::string a = "<svg viewBox=\"0 0 1 1\"/>";
  EXPECT_EQ(svg_picture_name(a), svg_picture_name(std::string(a)));
  EXPECT_NE(svg_picture_name(a), svg_picture_name(a + " "));
  // FNV-1a's published value for "a", low 32 bits.
  EXPECT_EQ(svg_picture_name("a"), "card-8601ec8c.png");
}

// The picture reaches the package's media; a link planted at the picture's name in the shared
// temporary folder is neither followed nor replaced, and nothing is left there.
TEST_F(SvgPictures, AddedThroughAPrivateFolder) {
  const fs::path dir = scratch();
  const fs::path temp = dir / "tmp", package = dir / "Demo.vorelle", victim = dir / "victim.txt";
  fs::create_directories(temp);
  fs::create_directories(package);
  std::ofstream(victim) << "keep me";
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\"><circle cx=\"50\" "
                          "cy=\"25\" r=\"20\" fill=\"#00f\"/></svg>";
  fs::create_symlink(victim, temp / svg_picture_name(svg));
  ::setenv("TMPDIR", temp.c_str(), 1);
  auto item = add_svg_picture(package, svg);
  ::unsetenv("TMPDIR");
  ASSERT_TRUE(item) << item.error();
  EXPECT_TRUE(read_file(victim) == "keep me") << "the planted link was followed";
  EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);
  const fs::path copied = package / "media" / fs::path(item->path).filename();
  ASSERT_TRUE(fs::exists(copied)) << copied;
  const std::string png = read_file(copied);
  auto image = vl_image::decode_image_as({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()},
                                         vl_image::ImageFormat::Png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1600u);
  EXPECT_EQ(image->height, 800u);

  auto refused = add_svg_picture(package, "<svg/>");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the SVG has no size: give it a viewBox or a width and height");
}

}  // namespace
}  // namespace vl_services::host
