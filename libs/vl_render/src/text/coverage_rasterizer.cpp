#include "text/coverage_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace vl_render::text {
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

}  // namespace

void CoverageRasterizer::reset(std::size_t w, std::size_t h) {
  w_ = w;
  h_ = h;
  // Two spare cells per row take what an edge at the right border spills past the last
  // column, so every row sums to zero on its own and rows can be summed independently.
  stride_ = w + 2;
  cells_.assign(stride_ * h, 0.0f);
}

// Adds one edge lying within 0 <= x <= w. Rows outside the grid are skipped. Coordinates are
// never negative here, so truncation is floor (and cheaper than a call to floor).
[[gnu::always_inline]] inline void CoverageRasterizer::edge(Point p0, Point p1) {
  if (p0.y == p1.y) return;
  float dir = 1.0f;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1.0f;
  }
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  const float y_start = std::max(p0.y, 0.0f);
  const float y_end = std::min(p1.y, static_cast<float>(h_));
  if (!(y_start < y_end)) return;
  float x = p0.x + (y_start - p0.y) * dxdy;
  const int first_row = static_cast<int>(y_start);
  const int end_row = ceil_int(y_end);
  const float max_x = static_cast<float>(w_);
  float* cells = cells_.data();
  for (int y = first_row; y < end_row; ++y) {
    float* row = cells + static_cast<std::size_t>(y) * stride_;
    const float row_top = std::max(static_cast<float>(y), y_start);
    const float dy = std::min(static_cast<float>(y + 1), y_end) - row_top;
    const float x_next = std::clamp(x + dxdy * dy, 0.0f, max_x);
    const float d = dy * dir;
    const float x0 = std::min(x, x_next);
    const float x1 = std::max(x, x_next);
    const int x0i = static_cast<int>(x0);
    const float x0_floor = static_cast<float>(x0i);
    const int x1i = ceil_int(x1);
    if (x1i <= x0i + 1) {
      // The edge stays within one column in this row.
      const float xmf = 0.5f * (x + x_next) - x0_floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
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
    x = x_next;
  }
}

void CoverageRasterizer::line(Point a, Point b) {
  // One comparison rejects NaN and infinite points (and absurdly distant ones).
  if (!(std::abs(a.x) + std::abs(a.y) + std::abs(b.x) + std::abs(b.y) < 1e30f)) return;
  const float width = static_cast<float>(w_);
  if (a.x >= 0 && a.x <= width && b.x >= 0 && b.x <= width) {
    edge(a, b);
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

void CoverageRasterizer::quad(Point a, Point control, Point b) {
  // Second difference of the curve; its length / 4 is how far it bows from its chord.
  const float ddx = a.x - 2 * control.x + b.x, ddy = a.y - 2 * control.y + b.y;
  // Most curves of small text are flat enough for one line: decided without a square root.
  const float bow_squared = (ddx * ddx + ddy * ddy) * (0.25f * 0.25f);
  if (bow_squared <= kFlatness * kFlatness) {
    line(a, b);
    return;
  }
  const int n = steps_for(std::sqrt(bow_squared));
  // Forward differences: B(t) = a + 2t(control - a) + t^2 (a - 2 control + b).
  const float dt = 1.0f / static_cast<float>(n);
  float vx = 2 * (control.x - a.x) * dt + ddx * dt * dt, vy = 2 * (control.y - a.y) * dt + ddy * dt * dt;
  const float accx = 2 * ddx * dt * dt, accy = 2 * ddy * dt * dt;
  Point from = a;
  for (int i = 1; i < n; ++i) {
    const Point to{from.x + vx, from.y + vy};
    line(from, to);
    from = to;
    vx += accx;
    vy += accy;
  }
  line(from, b);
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

namespace {

// Running sums along `n` rows at once: the sums of different rows do not depend on each other,
// so they proceed side by side instead of waiting on one chain of additions.
template <int N>
void accumulate_rows(const float* cells, std::size_t stride, float* out, std::size_t out_stride,
                     long ox, long first_col, long end_col) {
  const float* in[N];
  float* to[N];
  float sum[N];
  for (int k = 0; k < N; ++k) {
    in[k] = cells + static_cast<std::size_t>(k) * stride;
    to[k] = out + static_cast<std::size_t>(k) * out_stride + static_cast<std::size_t>(ox + first_col);
    sum[k] = 0;
  }
  for (long col = 0; col < first_col; ++col) {
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) sum[k] += in[k][col];
  }
  for (long col = first_col; col < end_col; ++col) {
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) {
      sum[k] += in[k][col];
      float& pixel = to[k][col - first_col];
      pixel = std::min(pixel + std::abs(sum[k]), 1.0f);
    }
  }
}

}  // namespace

void CoverageRasterizer::accumulate_into(std::span<float> target, std::size_t tw, std::size_t th,
                                         long ox, long oy) const {
  // Only the cells that land in the target are written; the sums start at each row's first cell.
  const long width = static_cast<long>(w_);
  const long first_col = std::clamp<long>(-ox, 0, width);
  const long end_col = std::clamp<long>(static_cast<long>(tw) - ox, first_col, width);
  const long first_row = std::clamp<long>(-oy, 0, static_cast<long>(h_));
  const long end_row = std::clamp<long>(static_cast<long>(th) - oy, first_row, static_cast<long>(h_));
  if (first_col == end_col) return;
  long row = first_row;
  const auto rows_at = [&](long r, auto kernel) {
    kernel(cells_.data() + static_cast<std::size_t>(r) * stride_, stride_,
           target.data() + static_cast<std::size_t>(oy + r) * tw, tw, ox, first_col, end_col);
  };
  for (; row + 4 <= end_row; row += 4) rows_at(row, accumulate_rows<4>);
  for (; row < end_row; ++row) rows_at(row, accumulate_rows<1>);
}

}  // namespace vl_render::text
