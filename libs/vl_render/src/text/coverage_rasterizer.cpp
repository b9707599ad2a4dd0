#include "text/coverage_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace vl_render::text {
namespace {

constexpr float kFlatness = 0.1f;  // pixels a flattened curve may stray from the true curve
constexpr int kMaxCurveSteps = 128;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

int steps_for(float deviation) {
  const int n = static_cast<int>(std::ceil(std::sqrt(deviation / kFlatness)));
  return std::clamp(n, 1, kMaxCurveSteps);
}

Point lerp(Point a, Point b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

void CoverageRasterizer::reset(std::size_t w, std::size_t h) {
  w_ = w;
  h_ = h;
  // One row's spill past its last column lands in the next row's first cells, where the
  // running sum cancels it; the last row spills into two extra cells.
  cells_.assign(w * h + 2, 0.0f);
}

void CoverageRasterizer::line(Point a, Point b) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
    return;
  }
  // Split at the left and right grid edges so that every piece lies on one side of them.
  const float width = static_cast<float>(w_);
  float cuts[2];
  int n = 0;
  for (float edge_x : {0.0f, width}) {
    if ((a.x - edge_x) * (b.x - edge_x) < 0) cuts[n++] = (edge_x - a.x) / (b.x - a.x);
  }
  if (n == 2 && cuts[1] < cuts[0]) std::swap(cuts[0], cuts[1]);
  Point from = a;
  for (int i = 0; i < n; ++i) {
    const Point cut = lerp(a, b, cuts[i]);
    clipped_line(from, cut);
    from = cut;
  }
  clipped_line(from, b);
}

void CoverageRasterizer::clipped_line(Point a, Point b) {
  const float width = static_cast<float>(w_);
  a.x = std::clamp(a.x, 0.0f, width);
  b.x = std::clamp(b.x, 0.0f, width);
  edge(a, b);
}

// Adds one edge lying within 0 <= x <= w. Rows outside the grid are skipped.
void CoverageRasterizer::edge(Point p0, Point p1) {
  if (std::abs(p0.y - p1.y) <= 1e-6f) return;
  float dir = 1.0f;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1.0f;
  }
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  const float height = static_cast<float>(h_);
  const float y_start = std::max(p0.y, 0.0f);
  const float y_end = std::min(p1.y, height);
  if (y_start >= y_end) return;
  float x = p0.x + (y_start - p0.y) * dxdy;
  const auto first_row = static_cast<std::size_t>(y_start);
  const auto end_row = static_cast<std::size_t>(std::ceil(y_end));
  float* cells = cells_.data();
  for (std::size_t y = first_row; y < end_row; ++y) {
    const std::size_t row = y * w_;
    const float row_top = std::max(static_cast<float>(y), y_start);
    const float dy = std::min(static_cast<float>(y + 1), y_end) - row_top;
    const float x_next = x + dxdy * dy;
    const float d = dy * dir;
    const float x0 = std::min(x, x_next);
    const float x1 = std::max(x, x_next);
    const float x0_floor = std::floor(x0);
    const auto x0i = static_cast<std::size_t>(x0_floor);
    const float x1_ceil = std::ceil(x1);
    const auto x1i = static_cast<std::size_t>(x1_ceil);
    if (x1i <= x0i + 1) {
      // The edge stays within one column in this row.
      const float xmf = 0.5f * (x + x_next) - x0_floor;
      cells[row + x0i] += d - d * xmf;
      cells[row + x0i + 1] += d * xmf;
    } else {
      const float s = 1.0f / (x1 - x0);
      const float x0f = x0 - x0_floor;
      const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
      const float x1f = x1 - x1_ceil + 1.0f;
      const float am = 0.5f * s * x1f * x1f;
      cells[row + x0i] += d * a0;
      if (x1i == x0i + 2) {
        cells[row + x0i + 1] += d * (1.0f - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        cells[row + x0i + 1] += d * (a1 - a0);
        for (std::size_t xi = x0i + 2; xi + 1 < x1i; ++xi) cells[row + xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        cells[row + x1i - 1] += d * (1.0f - a2 - am);
      }
      cells[row + x1i] += d * am;
    }
    x = x_next;
  }
}

void CoverageRasterizer::quad(Point a, Point control, Point b) {
  const float deviation =
      length(a.x - 2 * control.x + b.x, a.y - 2 * control.y + b.y) * 0.25f;
  const int n = steps_for(deviation);
  Point from = a;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const Point to = i == n ? b : lerp(lerp(a, control, t), lerp(control, b, t), t);
    line(from, to);
    from = to;
  }
}

void CoverageRasterizer::cubic(Point a, Point c1, Point c2, Point b) {
  const float deviation = 0.75f * std::max(length(a.x - 2 * c1.x + c2.x, a.y - 2 * c1.y + c2.y),
                                           length(c1.x - 2 * c2.x + b.x, c1.y - 2 * c2.y + b.y));
  const int n = steps_for(deviation);
  Point from = a;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    Point to = b;
    if (i != n) {
      const Point ab = lerp(a, c1, t), bc = lerp(c1, c2, t), cd = lerp(c2, b, t);
      to = lerp(lerp(ab, bc, t), lerp(bc, cd, t), t);
    }
    line(from, to);
    from = to;
  }
}

void CoverageRasterizer::accumulate_into(std::span<float> target, std::size_t tw, std::size_t th,
                                         long ox, long oy) const {
  float sum = 0;
  for (std::size_t row = 0; row < h_; ++row) {
    const long ty = oy + static_cast<long>(row);
    const bool row_inside = ty >= 0 && ty < static_cast<long>(th);
    const float* cells = cells_.data() + row * w_;
    float* out = row_inside ? target.data() + static_cast<std::size_t>(ty) * tw : nullptr;
    for (std::size_t col = 0; col < w_; ++col) {
      sum += cells[col];
      const long tx = ox + static_cast<long>(col);
      if (!row_inside || tx < 0 || tx >= static_cast<long>(tw)) continue;
      const float coverage = std::abs(sum);
      if (coverage == 0) continue;
      float& pixel = out[tx];
      pixel = std::min(pixel + coverage, 1.0f);
    }
  }
}

}  // namespace vl_render::text
