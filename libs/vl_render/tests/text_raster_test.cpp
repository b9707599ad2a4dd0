#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "text/coverage_rasterizer.h"
#include "text/glyph_outline.h"
#include "vl_render/text/raster.h"
#include "vl_render/text/shaping.h"

namespace vl_render::text {
namespace {

std::vector<float> polygon(std::size_t w, std::size_t h, std::vector<Point> points) {
  CoverageRasterizer r;
  r.reset(w, h);
  for (std::size_t i = 0; i < points.size(); ++i) r.line(points[i], points[(i + 1) % points.size()]);
  std::vector<float> out(w * h, 0.0f);
  r.accumulate_into(out, w, h, 0, 0);
  return out;
}

TEST(TextRaster, CoverageIsTheAreaOfEachPixelInsideTheOutline) {
  // A rectangle from x 1.5 to 3.5, rows 1 to 3: half, full and half columns.
  const auto rect = polygon(5, 4, {{1.5f, 1}, {3.5f, 1}, {3.5f, 3}, {1.5f, 3}});
  const float want[4][5] = {{0, 0, 0, 0, 0}, {0, 0.5f, 1, 0.5f, 0}, {0, 0.5f, 1, 0.5f, 0}, {0, 0, 0, 0, 0}};
  for (std::size_t y = 0; y < 4; ++y) {
    for (std::size_t x = 0; x < 5; ++x) EXPECT_NEAR(rect[y * 5 + x], want[y][x], 1e-5) << x << "," << y;
  }
  // A triangle's coverage adds up to its area, whichever way it winds.
  for (bool reversed : {false, true}) {
    std::vector<Point> tri{{0.3f, 0.2f}, {7.7f, 1.9f}, {2.1f, 5.6f}};
    if (reversed) std::swap(tri[1], tri[2]);
    const auto cov = polygon(8, 6, tri);
    const float area = 0.5f * std::abs((7.7f - 0.3f) * (5.6f - 0.2f) - (2.1f - 0.3f) * (1.9f - 0.2f));
    EXPECT_NEAR(std::accumulate(cov.begin(), cov.end(), 0.0f), area, 1e-3);
    for (float c : cov) EXPECT_LE(c, 1.0f + 1e-5);
  }
}

TEST(TextRaster, OutlinesBeyondTheGridAreClipped) {
  // Left of the grid still covers the first columns; right of it and above nothing.
  const auto wide = polygon(4, 2, {{-3, 0}, {6, 0}, {6, 2}, {-3, 2}});
  for (float c : wide) EXPECT_NEAR(c, 1, 1e-5);
  const auto slanted = polygon(4, 4, {{-4, -1}, {2, -1}, {8, 5}, {-4, 5}});
  float sum = std::accumulate(slanted.begin(), slanted.end(), 0.0f);
  // Inside the 4 x 4 grid the shape leaves out the triangle right of the line x = y + 3.
  EXPECT_NEAR(sum, 16 - 0.5f, 1e-3);
}

// A whole outline takes shortcuts (no clipping when the glyph box fits the grid, curves that
// are flat at the scale taken as lines); it must give exactly what its edges fed one by one give.
TEST(TextRaster, WholeOutlinesMatchTheirEdgesFedOneByOne) {
  for (const FontKind kind : {FontKind::Sans, FontKind::Serif}) {
    for (const float size : {9.5f, 14.0f, 37.0f, 120.0f}) {
      const FontSet set = FontSet::at(font_set(kind), size);
      for (const PlacedGlyph& g : shape_text(set, "gRS@%&").glyphs) {
        const GlyphOutline& outline = glyph_outline(*g.face, g.glyph);
        const float scale = face_scale(set, *g.face);
        const auto w = static_cast<std::size_t>((outline.x_max - outline.x_min) * scale) + 2;
        const auto h = static_cast<std::size_t>((outline.y_max - outline.y_min) * scale) + 2;
        // Inside the grid, and half outside on the left (where lines are clipped).
        for (const float shift : {0.0f, -0.5f * static_cast<float>(w)}) {
          SCOPED_TRACE(::testing::Message() << size << " px, glyph " << g.glyph << ", shift " << shift);
          const float dx = 0.37f + shift - outline.x_min * scale, dy = 0.61f + outline.y_max * scale;
          const auto at = [&](float x, float y) { return Point{dx + x * scale, dy - y * scale}; };
          CoverageRasterizer whole, edges;
          whole.reset(w, h);
          whole.outline(outline, scale, dx, dy);
          edges.reset(w, h);
          Point start, current;
          for (const OutlineCommand& c : outline.commands) {
            if (c.kind == OutlineCommand::Move) {
              if (&c != &outline.commands.front()) edges.line(current, start);
              start = current = at(c.x[0], c.y[0]);
              continue;
            }
            const int end = c.kind == OutlineCommand::Line ? 0 : c.kind == OutlineCommand::Quad ? 1 : 2;
            const Point to = at(c.x[end], c.y[end]);
            if (c.kind == OutlineCommand::Line) edges.line(current, to);
            if (c.kind == OutlineCommand::Quad) edges.quad(current, at(c.x[0], c.y[0]), to);
            if (c.kind == OutlineCommand::Cubic) edges.cubic(current, at(c.x[0], c.y[0]), at(c.x[1], c.y[1]), to);
            current = to;
          }
          edges.line(current, start);
          std::vector<float> a(w * h, 0.0f), b(w * h, 0.0f);
          whole.accumulate_into(a, w, h, 0, 0);
          edges.accumulate_into(b, w, h, 0, 0);
          EXPECT_EQ(a, b);
          EXPECT_GT(std::accumulate(a.begin(), a.end(), 0.0f), 0);
        }
      }
    }
  }
}

TEST(TextRaster, BoxBlurSpreadsALitPixelAndFadesAtTheEdges) {
  std::vector<float> dot(25, 0.0f);
  dot[12] = 1;
  std::vector<float> same = dot;
  box_blur(same, 5, 5, 0);
  EXPECT_EQ(same, dot);
  box_blur(dot, 5, 5, 1);
  for (std::size_t y = 0; y < 5; ++y) {
    for (std::size_t x = 0; x < 5; ++x) {
      const bool near = x >= 1 && x <= 3 && y >= 1 && y <= 3;
      EXPECT_NEAR(dot[y * 5 + x], near ? 1.0f / 9 : 0.0f, 1e-6) << x << "," << y;
    }
  }
  // The divisor stays 2r + 1 at the edges: a flat field loses value there.
  std::vector<float> flat(3 * 3, 1.0f);
  box_blur(flat, 3, 3, 1);
  EXPECT_NEAR(flat[4], 1.0f, 1e-6);
  EXPECT_NEAR(flat[1], 2.0f / 3, 1e-6);
  EXPECT_NEAR(flat[0], 4.0f / 9, 1e-6);
}

TEST(TextRaster, TextCoverageSaturatesAndSkipsWhatFallsOutside) {
  const FontSet set = FontSet::at(font_set(FontKind::Sans), 40);
  const std::size_t w = 120, h = 60;
  std::vector<float> once(w * h, 0.0f), twice(w * h, 0.0f);
  rasterize_text(set, "Hom", 4, 45, once, w, h);
  rasterize_text(set, "Hom", 4, 45, twice, w, h);
  rasterize_text(set, "Hom", 4, 45, twice, w, h);
  float lit = 0;
  for (std::size_t i = 0; i < w * h; ++i) {
    EXPECT_LE(twice[i], 1.0f);
    EXPECT_GE(twice[i], once[i]);
    lit += once[i];
  }
  EXPECT_GT(lit, 300);
  // Partly outside on every side, and wholly outside: nothing is written out of bounds.
  std::vector<float> small(10 * 10, 0.0f);
  rasterize_text(set, "Hom", -15, 20, small, 10, 10);
  rasterize_text(set, "Hom", -1e9f, 1e9f, small, 10, 10);
  EXPECT_GT(std::accumulate(small.begin(), small.end(), 0.0f), 0);
}

}  // namespace
}  // namespace vl_render::text
