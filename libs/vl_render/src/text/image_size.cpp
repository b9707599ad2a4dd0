/*
 * Turns a measured text extent into a pixel size between 1 and kMaxTextImageSide on each side, and
 * warns when it had to crop.
 */
#include "text/image_size.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "text/numeric.h"
#include "vl_render/text/text_image.h"

namespace vl_render::text {

ImageSize text_image_size(double w, double h, std::string_view what) {
  // NaN, zero and negative extents convert to 0 and so become 1, while 12.1 becomes 13. The wanted
  // size is kept apart from the cropped one so that the two can be compared and logged.
  const std::size_t want_w = std::max<std::size_t>(saturating_size(std::ceil(w)), 1);
  const std::size_t want_h = std::max<std::size_t>(saturating_size(std::ceil(h)), 1);
  const ImageSize size{std::min<std::size_t>(want_w, kMaxTextImageSide),
                       std::min<std::size_t>(want_h, kMaxTextImageSide)};
  if (size.width != want_w || size.height != want_h) {
    spdlog::warn("vl_render::text: {} image of {}x{} px exceeds the texture limit of {} px; "
                 "cropped to {}x{}",
                 what, want_w, want_h, kMaxTextImageSide, size.width, size.height);
  }
  return size;
}

}  // namespace vl_render::text
