#pragma once
// Anti-aliased area coverage of closed outlines: every edge adds its signed area and cover to
// an accumulation grid; a running sum over the grid in row order gives each pixel's coverage.
#include <cstddef>
#include <span>
#include <vector>

#include "text/glyph_outline.h"

namespace vl_render::text {

struct Grid;

struct Point {
  float x = 0;
  float y = 0;
};

class CoverageRasterizer {
 public:
  // Reuses the grid of a previous use (the storage is kept between glyphs).
  void reset(std::size_t w, std::size_t h);

  // Points are in grid pixels, y down. Edges are clipped to the grid: what lies left of it
  // still counts as cover of the first column, what lies above, below or right of it nothing.
  void line(Point a, Point b);
  void quad(Point a, Point control, Point b);
  void cubic(Point a, Point c1, Point c2, Point b);

  // Adds every contour of `outline` (font units, y up), each point p placed at
  // (dx + p.x x scale, dy - p.y x scale), and closes each contour with a line.
  void outline(const GlyphOutline& outline, float scale, float dx, float dy);

  // Adds |running sum| of each cell to target(ox + column, oy + row), saturating at 1.
  // Cells that fall outside the target are skipped. Uses up the grid: reset before reuse.
  void accumulate_into(std::span<float> target, std::size_t tw, std::size_t th, long ox,
                       long oy);

 private:
  Grid grid();

  std::size_t w_ = 0;
  std::size_t stride_ = 2;
  std::size_t h_ = 0;
  std::vector<float> cells_;
};

}  // namespace vl_render::text
