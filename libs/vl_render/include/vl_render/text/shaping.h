#pragma once
// Shaping and measuring of single lines, with the metrics every layout uses.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vl_render/text/fonts.h"

namespace vl_render::text {

struct PlacedGlyph {
  const Face* face = nullptr;
  float x = 0;  // pixels right of the pen origin
  float y = 0;  // pixels below the baseline
  std::uint16_t glyph = 0;
};

struct ShapedText {
  std::vector<PlacedGlyph> glyphs;  // visual order
  float width = 0;                  // sum of all advances, pixels
};

struct WordWidths {
  std::vector<float> widths;
  float total = 0;  // widths plus the gaps between neighbours
};

struct LineMetrics {
  float line_height = 0;  // equals the set's size
  float ascent = 0;
};

// Cuts `text` into runs by face (a run keeps its face while that face covers the next
// characters), shapes each run on its own and places the glyphs on one pen line.
ShapedText shape_text(const FontSet& set, std::string_view text);
WordWidths measure_words(const FontSet& set, const std::vector<std::string>& words);
// 0 between two CJK characters (CJK text needs no spaces), else the width of a space.
float word_gap(const FontSet& set, std::string_view left, std::string_view right);
float space_width(const FontSet& set);
LineMetrics line_metrics(const FontSet& set);
// The text shaped at one size, at `factor` times that size. Shaping is linear in the size (no
// hinting), so a layout that shrinks to fit measures again without shaping again.
ShapedText rescaled(ShapedText shaped, float factor);

// Pixel size of `face` such that its em matches the primary face's em.
float face_px_size(const FontSet& set, const Face& face);
// Pixels per font unit of `face` within `set`.
float face_scale(const FontSet& set, const Face& face);

}  // namespace vl_render::text
