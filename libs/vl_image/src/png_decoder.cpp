#include "decoders.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

namespace vl_image::decoders {
namespace {

// libpng reports failures by longjmp; every object that must be destroyed lives outside the
// setjmp frame (in Reader or the caller).
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
  std::string error;
};

void on_error(png_structp png, png_const_charp message) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  reader->error = message ? message : "PNG error";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->pos < length) png_error(png, "unexpected end of PNG data");
  std::memcpy(out, reader->bytes.data() + reader->pos, length);
  reader->pos += length;
}

// Returns false with reader.error set, or a size error in `too_large`.
bool read_png(png_structp png, png_infop info, const ImageLimits& limits, vl::RgbaImage& image,
              std::vector<png_bytep>& rows, std::optional<ImageError>& too_large) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  too_large = check_size(width, height, limits);
  if (too_large) return false;
  const int color_type = png_get_color_type(png, info);
  png_set_strip_16(png);  // 16-bit samples keep their high byte, no gamma conversion
  png_set_packing(png);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
    png_set_expand_gray_1_2_4_to_8(png);
  }
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);  // no effect when alpha is present
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Every colour type must have become 8-bit RGBA by now; anything else would overrun the rows.
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "unexpected PNG row layout");
  image.width = width;
  image.height = height;
  image.pixels.resize(std::size_t{width} * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.pixels.data() + std::size_t{y} * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

Decoded decode_png(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  Reader reader{bytes, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, on_error, on_warning);
  if (!png) return vl::Err(ImageError{"out of memory for the PNG decoder"});
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &reader, on_read);
  vl::RgbaImage image;
  std::vector<png_bytep> rows;
  std::optional<ImageError> too_large;
  const bool ok = info && read_png(png, info, limits, image, rows, too_large);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (too_large) return vl::Err(std::move(*too_large));
  if (!ok) return vl::Err(ImageError{reader.error.empty() ? "PNG error" : reader.error});
  return image;
}

}  // namespace vl_image::decoders
