/*
 * Covers the sizing of system pictures, the scan that copies them into a per-user cache, and the
 * choice of a default wallpaper from that cache. The two tests that touch the disk build their own
 * folder tree and point LOCALAPPDATA into it, which is where cache_root() and default_wallpaper()
 * then look. The scan test runs in two passes over one cache, so its second half depends on the
 * files the first pass left behind.
 */
#include "vl_session/system_wallpapers.h"

#include "scoped_env.h"
#include "temp_folder.h"
#include "vl_image/png_encode.h"
#include "vl_image/decode.h"
#include "vl_image/jpeg_encode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vl_session::system_wallpapers {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::write_file;

std::string png_bytes(std::uint32_t w, std::uint32_t h) {
  // Widening w first makes the byte count a size_t product: 2881 x 100 x 4 = 1,152,400. Each byte,
  // alpha included, is 90.
  vl::RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 90)};
  auto png = vl_image::encode_png(img, vl_image::kFastPng);
  return {png->begin(), png->end()};
}

// One flat colour keeps its value through JPEG's lossy coding, which lets the scan test read pixel
// 0 back as exactly 90.
std::string jpeg_bytes(std::uint32_t w, std::uint32_t h) {
  vl::RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 90)};
  auto jpeg = vl_image::encode_jpeg(img, 90);
  return {jpeg->begin(), jpeg->end()};
}

std::optional<vl::RgbaImage> decode(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto img = vl_image::decode_image_rgba(bytes);
  if (!img) return std::nullopt;
  return *img;
}

// Directory order is unspecified, so the names are sorted bytewise: capitals come first,
// "IMG1.jpg" before "a.jpg".
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SystemWallpapers, CachedSize) {
  struct Case {
    std::uint32_t w, h;
    PictureSize out;
  };
  // The longer side is capped at 2880 and the other follows in proportion: 3840x2160 scales by
  // 0.75 to 2880x1620. 2881x100 gives 99.97, rounded to 100, and 100000x1 would give 0.03 but
  // stays at 1. Pictures within the cap are not enlarged.
  const Case cases[] = {{3840, 2160, {2880, 1620}}, {5120, 2880, {2880, 1620}}, {3000, 3000, {2880, 2880}},
                        {2881, 100, {2880, 100}},   {2880, 1800, {2880, 1800}}, {1920, 1200, {1920, 1200}},
                        {100000, 1, {2880, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(cached_size(c.w, c.h), c.out);
  }
}

TEST(SystemWallpapers, ScanCopiesEachPictureOnce) {
  const fs::path dir = testing::fresh_folder();
  const fs::path web = dir / "windows/Web";
  write_file(web / "Wallpaper/a.png", png_bytes(8, 8));
  write_file(web / "Screen/a.jpg", jpeg_bytes(4, 4));  // same stem; "Screen" sorts first
  write_file(web / "Wallpaper/named.webp", png_bytes(4, 4));  // decoded as its name says: fails
  write_file(web / "Wallpaper/Theme/IMG1.JPG", jpeg_bytes(5, 3));
  write_file(web / "Wallpaper/Theme/wide.png", png_bytes(2881, 100));
  write_file(web / "Wallpaper/img1.bmp", "BM");
  // Valid picture bytes, but std::filesystem takes ".jpg" as a stem without an extension; no entry
  // is expected for it.
  write_file(web / "Wallpaper/.jpg", png_bytes(2, 2));
  write_file(web / "Wallpaper/broken.png", "not a picture");
  write_file(dir / "elsewhere/fromlink.png", png_bytes(3, 3));
  fs::create_directory_symlink(dir / "elsewhere", web / "Wallpaper/linked");
  fs::create_symlink(web / "Wallpaper/Theme/IMG1.JPG", web / "Wallpaper/again.jpg");  // collected once, as IMG1

  ScopedEnv local("LOCALAPPDATA", (dir / "local").string());
  const auto root = cache_root();
  ASSERT_TRUE(root);
  EXPECT_EQ(*root, dir / "local/vorelle/system-wallpapers");
  const fs::path cache = *root / "backgrounds/Windows";
  // Nothing has written below "local" yet, so the folder exists because cache_root() made it.
  ASSERT_TRUE(fs::is_directory(cache));
  // The scan is expected to drop this dangling link and to keep the live one beside it.
  fs::create_symlink(dir / "gone.jpg", cache / "dead.jpg");
  fs::create_symlink(web / "Wallpaper/a.png", cache / "live.jpg");

  scan(*root, dir / "windows");
  EXPECT_EQ(names_in(cache), (std::vector<std::string>{"IMG1.jpg", "a.jpg", "fromlink.jpg", "live.jpg", "wide.jpg"}));
  const auto a = decode(cache / "a.jpg");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 4u);  // the picture of Web/Screen
  EXPECT_EQ(decode(cache / "wide.jpg")->width, 2880u);
  EXPECT_EQ(decode(cache / "wide.jpg")->height, 100u);
  EXPECT_EQ(decode(cache / "IMG1.jpg")->pixels[0], 90);

  // Never refreshed: a changed source keeps its picture; a deleted picture is made again.
  write_file(web / "Screen/a.jpg", jpeg_bytes(6, 6));
  // Only this copy is removed, so the second scan has one picture to make again while a.jpg must
  // keep its old width of 4.
  fs::remove(cache / "IMG1.jpg");
  scan(*root, dir / "windows");
  EXPECT_EQ(decode(cache / "a.jpg")->width, 4u);
  EXPECT_TRUE(fs::exists(cache / "IMG1.jpg"));
}

TEST(SystemWallpapers, DefaultWallpaper) {
  struct Case {
    std::vector<const char*> names;
    std::optional<std::string> chosen;
  };
  // An exact "img0.jpg" wins over its sized variant. Without one, the first name in text order is
  // taken, so "img10.jpg" precedes "img2.jpg". Dot files are not candidates.
  const Case cases[] = {
      {{"img0.jpg", "img0_1920x1200.jpg", "img1.jpg"}, "Windows/img0.jpg"},
      {{"img10.jpg", "img2.jpg"}, "Windows/img10.jpg"},
      {{"IMG0.jpg", "a.jpg"}, "Windows/IMG0.jpg"},
      {{".img0.jpg.tmp.jpg"}, std::nullopt},
      {{}, std::nullopt},
  };
  const fs::path dir = testing::fresh_folder();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.empty() ? "empty" : c.names[0]);
    // A folder per case keeps the files of earlier cases from being chosen.
    const fs::path local = dir / std::to_string(n++);
    for (const char* name : c.names) write_file(local / "vorelle/system-wallpapers/backgrounds/Windows" / name, "x");
    ScopedEnv env("LOCALAPPDATA", local.string());
    EXPECT_EQ(default_wallpaper(), c.chosen);
  }
  ScopedEnv unset("LOCALAPPDATA", std::nullopt);
  EXPECT_EQ(cache_root(), std::nullopt);
  EXPECT_EQ(default_wallpaper(), std::nullopt);
}

}  // namespace
}  // namespace vl_session::system_wallpapers
