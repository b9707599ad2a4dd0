#pragma once
#include "vl_render/text/shaping.h"

namespace vl_render::text {

// Shaping is linear in the size (no hinting): the text shaped at one size, at `factor` times
// that size. Lets a layout that shrinks to fit measure again without shaping again.
inline ShapedText rescaled(ShapedText shaped, float factor) {
  for (PlacedGlyph& g : shaped.glyphs) {
    g.x *= factor;
    g.y *= factor;
  }
  shaped.width *= factor;
  return shaped;
}

}  // namespace vl_render::text
