#include "text/coverage_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace vl_render::text {

// The grid as the edge functions use it, held in registers for a whole outline.
struct Grid {
  float* cells;
  std::size_t stride;
  float width;
  float height;
};

namespace {

constexpr float kFlatness = 0.25f;  // pixels a flattened curve may stray from the true curve
constexpr int kMaxCurveSteps = 128;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

int steps_for(float deviation) {
  const int n = static_cast<int>(std::ceil(std::sqrt(deviation / kFlatness)));
  return std::clamp(n, 1, kMaxCurveSteps);
}

Point lerp(Point a, Point b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// ceil of a non-negative value below 2^31. Signed 32-bit conversions are single instructions;
// unsigned 64-bit ones are not.
int ceil_int(float v) {
  const int i = static_cast<int>(v);
  return static_cast<float>(i) < v ? i + 1 : i;
}

// std::min, std::max and std::clamp hand back references, which keeps the values of the hot
// loops in memory; these compare the same way and hand back values.
[[gnu::always_inline]] inline float min_of(float a, float b) { return b < a ? b : a; }
[[gnu::always_inline]] inline float max_of(float a, float b) { return a < b ? b : a; }
[[gnu::always_inline]] inline float clamp_of(float v, float high) {
  return min_of(max_of(v, 0.0f), high);
}

// The cells of one row that an edge crosses from x to x_next (both within 0..w) with the
// signed height d: the cells it passes through get the area right of it, the next cell the
// rest of d, so that a running sum along the row gives the cover from there on.
[[gnu::always_inline]] inline void row_span(float* row, float x, float x_next, float d) {
  const float x0 = min_of(x, x_next);
  const float x1 = max_of(x, x_next);
  const int x0i = static_cast<int>(x0);
  const float x0_floor = static_cast<float>(x0i);
  // ceil(x1) <= floor(x0) + 1, without rounding x1.
  if (x1 <= x0_floor + 1.0f) {
    // The edge stays within one column in this row.
    const float xmf = 0.5f * (x + x_next) - x0_floor;
    row[x0i] += d - d * xmf;
    row[x0i + 1] += d * xmf;
    return;
  }
  const int x1i = ceil_int(x1);
  const float s = 1.0f / (x1 - x0);
  const float x0f = x0 - x0_floor;
  const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
  const float x1f = x1 - static_cast<float>(x1i) + 1.0f;
  const float am = 0.5f * s * x1f * x1f;
  row[x0i] += d * a0;
  if (x1i == x0i + 2) {
    row[x0i + 1] += d * (1.0f - a0 - am);
  } else {
    const float a1 = s * (1.5f - x0f);
    row[x0i + 1] += d * (a1 - a0);
    const float ds = d * s;
    for (int xi = x0i + 2; xi + 1 < x1i; ++xi) row[xi] += ds;
    const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
    row[x1i - 1] += d * (1.0f - a2 - am);
  }
  row[x1i] += d * am;
}

// Adds one edge lying within 0 <= x <= w. Rows outside the grid are skipped. Coordinates are
// never negative here, so truncation is floor (and cheaper than a call to floor).
//
// The first and the last row an edge touches may be crossed in part; every row between is
// crossed over its whole height 1, so there the step in x is dxdy itself.
[[gnu::always_inline]] inline void edge(Grid grid, Point p0, Point p1) {
  if (p0.y == p1.y) return;
  float dir = 1.0f;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1.0f;
  }
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  const float y_start = max_of(p0.y, 0.0f);
  const float y_end = min_of(p1.y, grid.height);
  if (!(y_start < y_end)) return;
  const auto step = [&](float x, float dy) { return clamp_of(x + dxdy * dy, grid.width); };
  float x = p0.x + (y_start - p0.y) * dxdy;
  int y = static_cast<int>(y_start);
  const int last_row = ceil_int(y_end) - 1;
  float* row = grid.cells + static_cast<std::size_t>(y) * grid.stride;
  if (y == last_row) {
    const float dy = y_end - y_start;
    row_span(row, x, step(x, dy), dy * dir);
    return;
  }
  const float first_dy = static_cast<float>(y + 1) - y_start;
  float x_next = step(x, first_dy);
  row_span(row, x, x_next, first_dy * dir);
  x = x_next;
  ++y;
  row += grid.stride;
  if (dxdy == 0) {
    // A vertical edge (the stems of most letters) gives every whole row the same two cells.
    const int column = static_cast<int>(x);
    const float xmf = 0.5f * (x + x) - static_cast<float>(column);
    const float left = dir - dir * xmf, right = dir * xmf;
    for (; y < last_row; ++y, row += grid.stride) {
      row[column] += left;
      row[column + 1] += right;
    }
  }
  for (; y < last_row; ++y, row += grid.stride) {
    x_next = step(x, 1.0f);
    row_span(row, x, x_next, dir);
    x = x_next;
  }
  const float last_dy = y_end - static_cast<float>(last_row);
  row_span(row, x, step(x, last_dy), last_dy * dir);
}

void clipped_line(Grid grid, Point a, Point b) {
  a.x = clamp_of(a.x, grid.width);
  b.x = clamp_of(b.x, grid.width);
  edge(grid, a, b);
}

// Clips a line to the grid's columns (and drops it when a point is not finite) before adding it.
[[gnu::always_inline]] inline void checked_line(Grid grid, Point a, Point b) {
  // One comparison rejects NaN and infinite points (and absurdly distant ones).
  if (!(std::abs(a.x) + std::abs(a.y) + std::abs(b.x) + std::abs(b.y) < 1e30f)) return;
  const float width = grid.width;
  if (a.x >= 0 && a.x <= width && b.x >= 0 && b.x <= width) {
    edge(grid, a, b);
    return;
  }
  // Split at the left and right grid edges so that every piece lies on one side of them.
  float cuts[2];
  int n = 0;
  for (float edge_x : {0.0f, width}) {
    if ((a.x - edge_x) * (b.x - edge_x) < 0) cuts[n++] = (edge_x - a.x) / (b.x - a.x);
  }
  if (n == 2 && cuts[1] < cuts[0]) std::swap(cuts[0], cuts[1]);
  Point from = a;
  for (int i = 0; i < n; ++i) {
    const Point cut = lerp(a, b, cuts[i]);
    clipped_line(grid, from, cut);
    from = cut;
  }
  clipped_line(grid, from, b);
}

// A line between two points of an outline whose placed box lies within the grid's columns
// needs no checks (see CoverageRasterizer::outline).
template <bool kInside>
[[gnu::always_inline]] inline void segment(Grid grid, Point a, Point b) {
  if constexpr (kInside) {
    edge(grid, a, b);
  } else {
    checked_line(grid, a, b);
  }
}

// The points between the ends of a flattened curve are not points of the outline and may
// stray past the grid, so these lines are always checked.
void quad_steps(Grid grid, Point a, Point control, Point b, float bow) {
  const float ddx = a.x - 2 * control.x + b.x, ddy = a.y - 2 * control.y + b.y;
  const int n = steps_for(bow);
  // Forward differences: B(t) = a + 2t(control - a) + t^2 (a - 2 control + b).
  const float dt = 1.0f / static_cast<float>(n);
  float vx = 2 * (control.x - a.x) * dt + ddx * dt * dt, vy = 2 * (control.y - a.y) * dt + ddy * dt * dt;
  const float accx = 2 * ddx * dt * dt, accy = 2 * ddy * dt * dt;
  Point from = a;
  for (int i = 1; i < n; ++i) {
    const Point to{from.x + vx, from.y + vy};
    checked_line(grid, from, to);
    from = to;
    vx += accx;
    vy += accy;
  }
  checked_line(grid, from, b);
}

template <bool kInside>
[[gnu::always_inline]] inline void quad_segments(Grid grid, Point a, Point control, Point b) {
  // Second difference of the curve; its length / 4 is how far it bows from its chord.
  const float ddx = a.x - 2 * control.x + b.x, ddy = a.y - 2 * control.y + b.y;
  // Most curves of small text are flat enough for one line: decided without a square root.
  const float bow_squared = (ddx * ddx + ddy * ddy) * (0.25f * 0.25f);
  if (bow_squared <= kFlatness * kFlatness) {
    segment<kInside>(grid, a, b);
    return;
  }
  quad_steps(grid, a, control, b, std::sqrt(bow_squared));
}

void cubic_steps(Grid grid, Point a, Point c1, Point c2, Point b) {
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
    checked_line(grid, from, to);
    from = to;
  }
}

// `flat_bend`: quadratic curves whose bend is at most this are flat enough for one line at
// this scale whatever rounding placing their points brings (negative: decide each by its points).
template <bool kInside>
void contours(Grid grid, const GlyphOutline& outline, float scale, float dx, float dy,
              float flat_bend) {
  const auto at = [&](float x, float y) { return Point{dx + x * scale, dy - y * scale}; };
  Point start, current;
  bool open = false;
  for (const OutlineCommand& c : outline.commands) {
    switch (c.kind) {
      case OutlineCommand::Move:
        if (open) segment<kInside>(grid, current, start);
        start = current = at(c.x[0], c.y[0]);
        open = true;
        break;
      case OutlineCommand::Line: {
        const Point to = at(c.x[0], c.y[0]);
        segment<kInside>(grid, current, to);
        current = to;
        break;
      }
      case OutlineCommand::Quad: {
        const Point to = at(c.x[1], c.y[1]);
        if (c.bend <= flat_bend) {
          segment<kInside>(grid, current, to);
        } else {
          quad_segments<kInside>(grid, current, at(c.x[0], c.y[0]), to);
        }
        current = to;
        break;
      }
      case OutlineCommand::Cubic: {
        const Point to = at(c.x[2], c.y[2]);
        cubic_steps(grid, current, at(c.x[0], c.y[0]), at(c.x[1], c.y[1]), to);
        current = to;
        break;
      }
    }
  }
  if (open) segment<kInside>(grid, current, start);
}

}  // namespace

void CoverageRasterizer::reset(std::size_t w, std::size_t h) {
  w_ = w;
  h_ = h;
  // Two spare cells per row take what an edge at the right border spills past the last
  // column, so every row sums to zero on its own and rows can be summed independently.
  stride_ = w + 2;
  cells_.assign(stride_ * h, 0.0f);
}

Grid CoverageRasterizer::grid() {
  return {cells_.data(), stride_, static_cast<float>(w_), static_cast<float>(h_)};
}

void CoverageRasterizer::line(Point a, Point b) { checked_line(grid(), a, b); }

void CoverageRasterizer::quad(Point a, Point control, Point b) {
  quad_segments<false>(grid(), a, control, b);
}

void CoverageRasterizer::cubic(Point a, Point c1, Point c2, Point b) {
  cubic_steps(grid(), a, c1, c2, b);
}

void CoverageRasterizer::outline(const GlyphOutline& outline, float scale, float dx, float dy) {
  const Grid g = grid();
  // Placing a point is monotonic in each coordinate for a positive scale, so the placed corners
  // of the outline's box bound every placed point. When they lie within the grid's columns and
  // not absurdly far above or below it, so does every line between two points of the outline,
  // and those lines skip the checks.
  const float left = dx + outline.x_min * scale, right = dx + outline.x_max * scale;
  const float top = dy - outline.y_max * scale, bottom = dy - outline.y_min * scale;
  const bool inside = scale > 0 && left >= 0 && right <= g.width && top > -1e29f && bottom < 1e29f;
  // A curve is flat for one line when its placed points bow at most a quarter pixel from the
  // chord, that is when |start - 2 control + end| <= 1 pixel. Within 2^15 pixels of the origin
  // placing a point is off by well under 0.02 pixels, so a curve whose exact bend x scale is
  // at most 0.9 pixels is flat either way and needs neither its control point nor the test.
  constexpr float kNear = 32768;
  const bool near = scale > 0 && std::abs(left) < kNear && std::abs(right) < kNear &&
                    std::abs(top) < kNear && std::abs(bottom) < kNear;
  const float flat_bend = near ? 0.81f / (scale * scale) : -1.0f;
  if (inside) {
    contours<true>(g, outline, scale, dx, dy, flat_bend);
  } else {
    contours<false>(g, outline, scale, dx, dy, flat_bend);
  }
}

namespace {

// Turns the first `end` cells of each of `N` rows into running sums along their row. The sums
// of different rows do not depend on each other, so they proceed side by side instead of
// waiting on one chain of additions.
template <int N>
void running_sums(float* cells, std::size_t stride, long end) {
  float* row[N];
  float sum[N];
  for (int k = 0; k < N; ++k) {
    row[k] = cells + static_cast<std::size_t>(k) * stride;
    sum[k] = 0;
  }
  for (long col = 0; col < end; ++col) {
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) {
      sum[k] += row[k][col];
      row[k][col] = sum[k];
    }
  }
}

// pixel = min(pixel + |sum|, 1) along a row; blocks of four pixels let the compiler do each
// block at once.
void add_saturating(const float* __restrict sums, float* __restrict pixels, long n) {
  long i = 0;
  for (; i + 4 <= n; i += 4) {
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) pixels[i + k] = min_of(pixels[i + k] + std::abs(sums[i + k]), 1.0f);
  }
  for (; i < n; ++i) pixels[i] = min_of(pixels[i] + std::abs(sums[i]), 1.0f);
}

}  // namespace

void CoverageRasterizer::accumulate_into(std::span<float> target, std::size_t tw, std::size_t th,
                                         long ox, long oy) {
  // Only the cells that land in the target are written; the sums start at each row's first cell.
  const long width = static_cast<long>(w_);
  const long first_col = std::clamp<long>(-ox, 0, width);
  const long end_col = std::clamp<long>(static_cast<long>(tw) - ox, first_col, width);
  const long first_row = std::clamp<long>(-oy, 0, static_cast<long>(h_));
  const long end_row = std::clamp<long>(static_cast<long>(th) - oy, first_row, static_cast<long>(h_));
  if (first_col == end_col) return;
  const auto cells_of = [&](long r) { return cells_.data() + static_cast<std::size_t>(r) * stride_; };
  long row = first_row;
  for (; row + 4 <= end_row; row += 4) running_sums<4>(cells_of(row), stride_, end_col);
  for (; row < end_row; ++row) running_sums<1>(cells_of(row), stride_, end_col);
  for (row = first_row; row < end_row; ++row) {
    float* pixels = target.data() + static_cast<std::size_t>(oy + row) * tw + static_cast<std::size_t>(ox + first_col);
    add_saturating(cells_of(row) + first_col, pixels, end_col - first_col);
  }
}

}  // namespace vl_render::text
