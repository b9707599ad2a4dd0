/*
 * Decodes a JPEG from memory into RGBA with libjpeg. decode_jpeg owns the codec object and
 * everything with a destructor, while read_jpeg does the calls that may fail and jump back to its
 * setjmp.
 */
#include "decoders.h"

#include <string>

#include "jpeg_errors.h"

namespace vl_image::decoders {
namespace {

using jpeg::ErrorManager;

// Adobe CMYK JPEGs store inverted ink values.
void cmyk_to_rgba(std::uint8_t* row, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    std::uint8_t* p = row + x * 4;
    const unsigned k = p[3];
    // With inverted ink the product is already the light left over: a value of 200 with k = 128
    // gives (25600 + 127) / 255 = 100.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * k + 127) / 255);
    p[3] = 255;
  }
}

bool read_jpeg(jpeg_decompress_struct& cinfo, ErrorManager& errors,
               std::span<const std::uint8_t> bytes, const ImageLimits& limits, vl::RgbaImage& image,
               std::optional<ImageError>& too_large) {
  // Returns a second time, with a nonzero value, when a libjpeg call below fails.
  if (setjmp(errors.jump)) return false;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  too_large = check_size(cinfo.image_width, cinfo.image_height, limits);
  if (too_large) return false;
  // libjpeg does not convert these to RGB itself. Both output spaces take 4 bytes a pixel, so the
  // rows are converted in place.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  image.width = cinfo.output_width;
  image.height = cinfo.output_height;
  image.pixels.resize(std::size_t{image.width} * image.height * 4);
  // jpeg_read_scanlines advances output_scanline, so the row address is computed before each call.
  while (cinfo.output_scanline < cinfo.output_height) {
    std::uint8_t* row = image.pixels.data() + std::size_t{cinfo.output_scanline} * image.width * 4;
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&cinfo, rows, 1);
    if (cmyk) cmyk_to_rgba(row, image.width);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

Decoded decode_jpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg::error_manager(errors);
  jpeg_create_decompress(&cinfo);
  vl::RgbaImage image;
  std::optional<ImageError> too_large;
  const bool ok = read_jpeg(cinfo, errors, bytes, limits, image, too_large);
  jpeg_destroy_decompress(&cinfo);
  // Tested before ok, which is false here too but with no libjpeg message set.
  if (too_large) return vl::Err(std::move(*too_large));
  if (!ok) return vl::Err(ImageError{errors.message});
  return image;
}

}  // namespace vl_image::decoders
