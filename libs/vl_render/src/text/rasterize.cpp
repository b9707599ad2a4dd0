/*
 * Adds the coverage of shaped text to a w x h float buffer, glyph by glyph. Each position is split
 * into whole pixels and a fraction; the outline's scaled box is clipped to the buffer, rasterised
 * in a per-thread grid of that size and added at its place. Glyphs without an outline, such as
 * spaces, or wholly outside the buffer are skipped.
 */
#include <algorithm>
#include <cmath>

#include "text/coverage_rasterizer.h"
#include "text/glyph_outline.h"
#include "vl_render/text/raster.h"

namespace vl_render::text {
namespace {

CoverageRasterizer& scratch_rasterizer() {
  thread_local CoverageRasterizer rasterizer;  // keeps its grid storage between glyphs
  return rasterizer;
}

}  // namespace

void rasterize_shaped(const FontSet& set, const ShapedText& shaped, float x, float y,
                      std::span<float> coverage, std::size_t w, std::size_t h) {
  CoverageRasterizer& rasterizer = scratch_rasterizer();
  for (const PlacedGlyph& g : shaped.glyphs) {
    const float gx = x + g.x;
    const float gy = y + g.y;
    if (!std::isfinite(gx) || !std::isfinite(gy)) continue;
    const float ix = std::trunc(gx);
    const float iy = std::trunc(gy);
    const float fx = gx - ix;
    const float fy = gy - iy;
    const GlyphOutline& outline = glyph_outline(*g.face, g.glyph);
    if (outline.empty()) continue;
    const float scale = face_scale(set, *g.face);
    float left = std::floor(fx + outline.x_min * scale);
    float right = std::ceil(fx + outline.x_max * scale);
    // Outlines have y up and the buffer y down, so the top edge comes from y_max.
    float top = std::floor(fy - outline.y_max * scale);
    float bottom = std::ceil(fy - outline.y_min * scale);
    // Only the part of the glyph box that lands in the buffer is rasterised; what lies left
    // of it still counts as cover of its first column.
    left = std::max(left, -ix);
    top = std::max(top, -iy);
    right = std::min(right, static_cast<float>(w) - ix);
    bottom = std::min(bottom, static_cast<float>(h) - iy);
    // With w = 100 and a glyph at 95.5 reaching 10 px right, the box 0 to 11 is cut to 0 to 5.
    // Past this check the sizes are positive and ix + left lies inside the buffer, so the casts
    // below are in range.
    if (!(right > left) || !(bottom > top)) continue;
    rasterizer.reset(static_cast<std::size_t>(right - left),
                       static_cast<std::size_t>(bottom - top));
    rasterizer.outline(outline, scale, fx - left, fy - top);
    rasterizer.accumulate_into(coverage, w, h, static_cast<long>(ix + left),
                                 static_cast<long>(iy + top));
  }
}

void rasterize_text(const FontSet& set, std::string_view text, float x, float y,
                    std::span<float> coverage, std::size_t w, std::size_t h) {
  rasterize_shaped(set, shape_text(set, text), x, y, coverage, w, h);
}

}  // namespace vl_render::text
