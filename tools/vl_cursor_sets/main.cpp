// vl-cursor-sets OUT_DIR: writes every image of the built-in cursor sets as
// OUT_DIR/<set>-<cursor type>.png, plus one contact sheet (OUT_DIR/all.png, a row per set over a
// checkerboard, scaled up 2x) for a person to look at.
#include "vl_image/png_encode.h"
#include "vl_session/cursor_sets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace cs = vl_session::cursor_sets;

// Returns false both when encoding fails and when the stream has failed after opening or writing.
bool write_png(const std::filesystem::path& path, const vl::RgbaImage& image) {
  auto png = vl_image::encode_png(image, vl_image::kFastPng);
  if (!png) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  return static_cast<bool>(out);
}

// Straight-alpha "over" onto an opaque pixel.
void blend(std::uint8_t* dst, const std::uint8_t* src) {
  // Adding 127 rounds to the nearest value: black at alpha 128 over 200 gives (200 * 127 + 127) /
  // 255 = 100. Alpha 0 keeps dst and alpha 255 copies src; the alpha byte of dst is left alone.
  const unsigned a = src[3];
  for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>((src[c] * a + dst[c] * (255 - a) + 127) / 255);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vl-cursor-sets OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "vl-cursor-sets: %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  // A cell holds 72 x 72 image pixels, which take 144 x 144 pixels on the sheet.
  constexpr std::uint32_t kCell = 72, kScale = 2;
  const std::vector<std::string_view> types = cs::shaped_cursor_types();
  const std::uint32_t columns = static_cast<std::uint32_t>(types.size());
  const std::uint32_t rows = static_cast<std::uint32_t>(std::size(cs::kCursorSets));
  vl::RgbaImage sheet{columns * kCell * kScale, rows * kCell * kScale, {}};
  sheet.pixels.resize(std::size_t{sheet.width} * sheet.height * 4);
  for (std::uint32_t y = 0; y < sheet.height; ++y) {
    for (std::uint32_t x = 0; x < sheet.width; ++x) {
      // Squares are 16 sheet pixels wide, not scaled: x = 16, y = 0 is dark, x = 16, y = 16 is
      // light again.
      const std::uint8_t v = ((x / 16 + y / 16) % 2) ? 150 : 200;
      std::uint8_t* p = &sheet.pixels[(std::size_t{y} * sheet.width + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }

  int written = 0;
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::string_view set = cs::kCursorSets[row].id;
    for (std::uint32_t col = 0; col < columns; ++col) {
      const std::string_view type = types[col];
      const auto image = cs::cursor_image(set, type);
      // A set without an image for this type leaves its cell as bare checkerboard and is not
      // counted.
      if (!image) continue;
      const std::filesystem::path file = out / (std::string(set) + "-" + std::string(type) + ".png");
      // The first failed write ends the run with status 1. Images written earlier stay, and
      // all.png is not written.
      if (!write_png(file, {image->width_px, image->height_px, image->pixels})) {
        std::fprintf(stderr, "vl-cursor-sets: cannot write %s\n", file.c_str());
        return 1;
      }
      ++written;
      // Larger images show only their top left 72 x 72 pixels here, while their own files keep the
      // full size. Without the limit they would run into the next cell or past the end of the
      // sheet.
      for (std::uint32_t y = 0; y < std::min(image->height_px, kCell) * kScale; ++y) {
        for (std::uint32_t x = 0; x < std::min(image->width_px, kCell) * kScale; ++x) {
          // Dividing by kScale repeats source pixels: x = 0 and x = 1 both read column 0.
          const std::uint8_t* src = &image->pixels[(std::size_t{y / kScale} * image->width_px + x / kScale) * 4];
          // The cell's top left corner plus the offset inside it: row 1, column 2 starts at y =
          // 144, x = 288.
          std::uint8_t* dst = &sheet.pixels[(std::size_t{row * kCell * kScale + y} * sheet.width +
                                             col * kCell * kScale + x) * 4];
          blend(dst, src);
        }
      }
    }
  }
  // Written last, once every cell has been blended in.
  if (!write_png(out / "all.png", sheet)) {
    std::fprintf(stderr, "vl-cursor-sets: cannot write the contact sheet\n");
    return 1;
  }
  std::printf("%d cursor images and all.png in %s\n", written, out.c_str());
  return 0;
}
