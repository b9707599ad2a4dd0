#pragma once
#include <cstddef>
#include <string_view>

namespace vl_render::text {

struct ImageSize {
  std::size_t width = 1;
  std::size_t height = 1;
};

// max(ceil(w), 1) x max(ceil(h), 1), cropped to the largest texture side; a crop is logged
// with `what` (the kind of text) so that an oversized title can be found.
ImageSize text_image_size(double w, double h, std::string_view what);

}  // namespace vl_render::text
