#pragma once
// The one RGBA picture passed between libraries: 8-bit red, green, blue, alpha per pixel, rows
// from the top, packed (no gap between rows). Alpha is straight, not premultiplied: decoded
// and encoded files, screen grabs, camera previews and icons all hold it that way, and
// premultiplying is a step of its own before drawing (a picture handed to a texture upload
// may already be premultiplied, and its maker says so). Pictures in other layouts (grey, YUV,
// X11's BGRA) keep types of their own.

#include <cstdint>
#include <vector>

namespace vl {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x height x 4 bytes
  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

}  // namespace vl
