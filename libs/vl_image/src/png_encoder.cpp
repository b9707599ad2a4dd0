/*
 * Turns an RGBA picture into PNG bytes in memory through libpng. encode_png checks the picture,
 * sets up the libpng structs and the row pointers, and write_png then makes the writing calls
 * under a setjmp. One Writer serves both as error pointer and as output target, so the callbacks
 * fill the bytes and the error text that encode_png hands back.
 */
#include "vl_image/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <string>

namespace vl_image {
namespace {

struct Writer {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<Writer*>(png_get_error_ptr(png))->error = message ? message : "PNG error";
  // libpng requires that an error handler does not return; the jump lands at the setjmp in
  // write_png, so the text is stored first.
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto& bytes = static_cast<Writer*>(png_get_io_ptr(png))->bytes;
  bytes.insert(bytes.end(), data, data + length);
}

void on_flush(png_structp) {}

// The low-level writer, so that no chunk is written that the options do not ask for (the
// simplified writer always adds a colour-space chunk).
bool write_png(png_structp png, png_infop info, const vl::RgbaImage& image, const PngOptions& options,
               std::vector<png_bytep>& rows) {
  // The rows vector belongs to the caller because a longjmp back to here runs no destructors.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Tests presence, not value, so a level of 0 is still passed on.
  if (options.compression_level) png_set_compression_level(png, *options.compression_level);
  if (options.srgb_chunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

vl::Result<std::vector<std::uint8_t>, ImageError> encode_png(const vl::RgbaImage& image,
                                                             const PngOptions& options) {
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return vl::Err(ImageError{"a PNG needs width x height x 4 bytes of at least one pixel"});
  }
  Writer writer;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, on_error, on_warning);
  if (!png) return vl::Err(ImageError{"out of memory for the PNG encoder"});
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &writer, on_write, on_flush);
  std::vector<png_bytep> rows(image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    rows[y] = const_cast<png_bytep>(image.pixels.data() + std::size_t{y} * image.width * 4);
  }
  const bool ok = info && write_png(png, info, image, options, rows);
  // Reached after success and failure alike, since write_png turns the jump into a false.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) return vl::Err(ImageError{writer.error});
  return std::move(writer.bytes);
}

}  // namespace vl_image
