#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "vl_core/geometry.h"

namespace vl_render::text {

// Colours are red, green, blue (and alpha) floats 0..1, not premultiplied.
using Rgba = std::array<float, 4>;
using Rgb = std::array<float, 3>;

// A rasterised text: premultiplied RGBA8 rows, top to bottom, no gap between rows.
struct TextImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The smallest part of `image` outside of which every pixel is fully transparent (all four
// bytes zero), as fractions of its size, as a layer's uv takes them; no area where all are.
vl::Rect visible_part(const TextImage& image);
// Within the visible part, the bands of rows that hold any pixel that is not fully transparent,
// each cut to its own columns, top to bottom, as fractions of its size: lines of text apart.
std::vector<vl::Rect> visible_rows(const TextImage& image);
// Both at once, from one look over the image.
struct VisibleInk {
  vl::Rect part;
  std::vector<vl::Rect> rows;
};
VisibleInk visible_ink(const TextImage& image);

// No text image is made larger than this on either side: it is the largest texture side the
// compositor's GPU device is asked for. Larger requests are cropped to it (and logged).
inline constexpr std::uint32_t kMaxTextImageSide = 8192;

}  // namespace vl_render::text
