/*
 * Scales each pixel's colour bytes by its alpha, in place.
 */
#include "vl_image/premultiply.h"

namespace vl_image {

void premultiply(std::span<std::uint8_t> rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to nearest: 255 at alpha 128 gives 32767 / 255 = 128.
      rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
    }
  }
}

}  // namespace vl_image
