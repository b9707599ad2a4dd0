#include "vl_recording/cursor/cursor_store.h"

#include "vl_image/png_encode.h"

namespace vl_recording::cursor {

std::string encode_png(const CursorImage& image) {
  // zlib's default level and no ancillary chunk: the bytes every recording folder has held.
  auto png = vl_image::encode_png(vl::RgbaImage{image.width, image.height, image.pixels}, vl_image::PngOptions{});
  if (!png) return {};
  return std::string(png->begin(), png->end());
}

}  // namespace vl_recording::cursor
