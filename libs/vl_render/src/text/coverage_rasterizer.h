#pragma once
// Anti-aliased area coverage of closed outlines: every edge adds its signed area and cover to
// an accumulation grid; a running sum over the grid in row order gives each pixel's coverage.
#include <cstddef>
#include <span>
#include <vector>

namespace vl_render::text {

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

  // Adds |running sum| of each cell to target(ox + column, oy + row), saturating at 1.
  // Cells that fall outside the target are skipped.
  void accumulate_into(std::span<float> target, std::size_t tw, std::size_t th, long ox,
                       long oy) const;

 private:
  void clipped_line(Point a, Point b);
  void edge(Point a, Point b);

  std::size_t w_ = 0;
  std::size_t stride_ = 2;
  std::size_t h_ = 0;
  std::vector<float> cells_;
};

}  // namespace vl_render::text
