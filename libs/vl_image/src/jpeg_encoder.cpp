/*
 * Encodes RGBA pixels to a JPEG in memory with libjpeg. encode_jpeg checks the picture and owns
 * the codec and the output buffer; write_jpeg makes the calls that may jump out on failure.
 */
#include "vl_image/jpeg_encode.h"

#include <cstdlib>
#include <string>

#include "jpeg_errors.h"

namespace vl_image {
namespace {

using jpeg::ErrorManager;

bool write_jpeg(jpeg_compress_struct& cinfo, ErrorManager& errors, const vl::RgbaImage& image, int quality,
                unsigned char** out, unsigned long* out_size) {
  // Has to precede the libjpeg calls below, since the error handler jumps here.
  if (setjmp(errors.jump)) return false;
  jpeg_mem_dest(&cinfo, out, out_size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);  // baseline tables
  // Must follow jpeg_set_defaults, which would otherwise leave the chroma channels at half
  // resolution.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {const_cast<std::uint8_t*>(image.pixels.data()) +
                        std::size_t{cinfo.next_scanline} * image.width * 4};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

vl::Result<std::vector<std::uint8_t>, ImageError> encode_jpeg(const vl::RgbaImage& image, int quality) {
  // Rows are addressed from width and height alone, so a shorter buffer would be read past its
  // end.
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return vl::Err(ImageError{"JPEG encoding needs a non-empty RGBA picture"});
  }
  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg::error_manager(errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  const bool ok = write_jpeg(cinfo, errors, image, quality, &out, &out_size);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> bytes;
  if (ok) bytes.assign(out, out + out_size);
  // libjpeg allocates the buffer with malloc and leaves it to the caller, after a failure too;
  // freeing null does nothing.
  std::free(out);
  if (!ok) return vl::Err(ImageError{errors.message});
  return bytes;
}

}  // namespace vl_image
