/*
 * Each function drives one codec library from raw samples to a finished file held in a byte
 * vector. The PNG and GIF writers append through a callback that gets the vector from the
 * library's user pointer, while JPEG and WebP fill a buffer of their own that is copied and then
 * freed. The caller must pass at least w x h samples, times three for RGB and four for RGBA.
 */
#pragma once
// Small image files made in memory with the codec libraries, for the decoder tests.

#include <gif_lib.h>
#include <png.h>
#include <webp/encode.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include <jpeglib.h>

namespace vl_image::testing {

using Bytes = std::vector<std::uint8_t>;

// A 16-bit grey PNG; samples given as 16-bit values.
inline Bytes grey16_png(std::uint32_t w, std::uint32_t h, const std::vector<std::uint16_t>& samples) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng's default error handler jumps back to here; a fixture that cannot be built ends the
  // test program.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &out, [](png_structp p, png_bytep d, png_size_t n) {
    auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
    o->insert(o->end(), d, d + n);
  }, nullptr);
  png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(w * 2);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      row[x * 2] = static_cast<std::uint8_t>(samples[y * w + x] >> 8);  // big-endian samples
      row[x * 2 + 1] = static_cast<std::uint8_t>(samples[y * w + x] & 0xff);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

inline Bytes rgb_jpeg(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgb,
                      bool grey = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates the buffer itself and sets buffer and size when the compression
  // finishes, so both are read only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::uint32_t stride = w * (grey ? 1 : 3);
  // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
  while (cinfo.next_scanline < h) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  // The memory destination allocates with malloc, and destroying the compressor leaves this buffer
  // to the caller.
  std::free(buffer);
  return out;
}

// A GIF of two frames; palette entry 0 is transparent in the first frame.
inline Bytes two_frame_gif(int w, int h, const std::vector<std::uint8_t>& first,
                           const std::vector<std::uint8_t>& second) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* d, int n) {
    auto* o = static_cast<Bytes*>(g->UserData);
    o->insert(o->end(), d, d + n);
    return n;
  }, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // The graphics control extension used below for transparency belongs to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, 2, 0, map);
  for (const auto* frame : {&first, &second}) {
    GraphicsControlBlock gcb{};
    gcb.DelayTime = 10;
    gcb.TransparentColor = frame == &first ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const std::size_t len = EGifGCBToExtension(&gcb, ext);
    // A graphics control block applies to the image that follows it, so it goes before the image
    // descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    for (int y = 0; y < h; ++y) {
      EGifPutLine(gif, const_cast<GifPixelType*>(frame->data() + y * w), w);
    }
  }
  // Writes the trailer and frees gif, so it must come before out is returned.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

inline Bytes lossless_webp(int w, int h, const std::vector<std::uint8_t>& rgba) {
  std::uint8_t* data = nullptr;
  // The simple lossless call may alter colours under alpha 0, so exact comparisons need pixels
  // with alpha above 0.
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &data);
  Bytes out(data, data + size);
  WebPFree(data);
  return out;
}

}  // namespace vl_image::testing
