#include "vl_recording/cursor/cursor_store.h"

#include <csetjmp>
#include <png.h>

namespace vl_recording::cursor {
namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void no_flush(png_structp) {}

// The low-level writer, so that only IHDR, IDAT and IEND are written (the simplified writer adds
// colour-space chunks). Returns false on any libpng failure.
bool write_png(const CursorImage& image, std::string& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t row_bytes = std::size_t(image.width) * 4;
  for (std::uint32_t y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(image.pixels.data() + y * row_bytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encode_png(const CursorImage& image) {
  const std::size_t row_bytes = std::size_t(image.width) * 4;
  if (image.width == 0 || image.height == 0 || image.pixels.size() != row_bytes * image.height) return {};
  std::string out;
  if (!write_png(image, out)) return {};
  return out;
}

}  // namespace vl_recording::cursor
