#pragma once
// Glyph outlines in font units, y up, as the font reader gives them.
#include <cstdint>
#include <vector>

#include "vl_render/text/fonts.h"

namespace vl_render::text {

struct OutlineCommand {
  enum Kind : std::uint8_t { Move, Line, Quad, Cubic };
  Kind kind;
  float x[3];  // control points then the end point
  float y[3];
  // Quadratic curves: the squared length of start - 2 control + end, four times how far the
  // curve bows from its chord (squared), so a rasteriser can tell flat curves by their scale.
  float bend = 0;
};

struct GlyphOutline {
  std::vector<OutlineCommand> commands;  // every contour starts with Move
  float x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // box of all points
  bool empty() const { return commands.empty(); }
};

// Reads the outline of `glyph` from the font into `out` (reusing its storage); empty when the
// glyph has none.
void read_glyph_outline(const Face& face, std::uint16_t glyph, GlyphOutline& out);

// The outline of `glyph`, read once per process and shared: outlines are font data, as
// immutable as the faces, and reading one costs more than rasterising it.
const GlyphOutline& glyph_outline(const Face& face, std::uint16_t glyph);

}  // namespace vl_render::text
