/*
 * Rasterises stacked line charts into an opaque RGBA picture with plain pixel writes. plot_panels
 * cuts the height into equal strips, finds each strip's sample count and finite value range, and
 * maps sample index and value to pixels through two lambdas. Within a strip it paints back to
 * front: bands, frame, then series in their given order. All drawing ends in one pixel writer that
 * clips, so the shapes above it need no bounds checks.
 */
#include "line_plot.h"
#include "vl_core/image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vl_tools {
namespace {

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kFrame{90, 90, 90};
constexpr Rgb kBand{232, 238, 250};
constexpr std::uint32_t kMargin = 12;

struct Canvas {
  vl::RgbaImage image;

  void put(long x, long y, Rgb c) {
    if (x < 0 || y < 0 || x >= long(image.width) || y >= long(image.height)) return;
    std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + std::size_t(x)) * 4];
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
    p[3] = 255;
  }
  void fill(long x0, long y0, long x1, long y1, Rgb c) {
    for (long y = y0; y < y1; ++y)
      for (long x = x0; x < x1; ++x) put(x, y, c);
  }
  // Two pixels thick, so thin motion stays visible.
  void line(double x0, double y0, double x1, double y1, Rgb c) {
    // Steps follow the longer axis, so neighbouring points lie less than a pixel apart and leave
    // no gap. The added one keeps the divisor above zero for a zero-length line. From (0, 0) to
    // (10, 4) steps is 11.
    const int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double u = double(i) / steps;
      const long x = std::lround(x0 + (x1 - x0) * u);
      const long y = std::lround(y0 + (y1 - y0) * u);
      put(x, y, c);
      put(x, y + 1, c);
    }
  }
};

}  // namespace

vl::RgbaImage plot_panels(const std::vector<Panel>& panels, std::uint32_t width, std::uint32_t height) {
  Canvas canvas{{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 255)}};
  canvas.fill(0, 0, width, height, kBackground);
  if (panels.empty()) return canvas.image;
  const double panel_h = double(height) / double(panels.size());
  for (std::size_t p = 0; p < panels.size(); ++p) {
    const Panel& panel = panels[p];
    const double top = p * panel_h + kMargin, bottom = (p + 1) * panel_h - kMargin;
    const double left = kMargin, right = width - kMargin;
    std::size_t samples = 0;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Series& s : panel.series) {
      samples = std::max(samples, s.values.size());
      for (double v : s.values) {
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
      }
    }
    // Without a finite value lo stays +infinity and hi -infinity, and with a single sample px
    // would divide by zero. Such a panel stays blank but keeps its strip.
    if (samples < 2 || !(lo <= hi)) continue;
    // A flat series would make py divide by zero. All 1.0 widens to 0..2, then padding gives
    // -0.1..2.1, and the line runs at mid-height.
    if (hi - lo < 1e-9) lo -= 1, hi += 1;
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
    auto px = [&](std::size_t i) { return left + (right - left) * double(i) / double(samples - 1); };
    auto py = [&](double v) { return bottom - (bottom - top) * (v - lo) / (hi - lo); };
    for (const auto& [from, to] : panel.bands) {
      canvas.fill(std::lround(px(from)), std::lround(top), std::lround(px(std::min(to, samples - 1))), std::lround(bottom), kBand);
    }
    canvas.line(left, top, right, top, kFrame);
    canvas.line(left, bottom, right, bottom, kFrame);
    canvas.line(left, top, left, bottom, kFrame);
    canvas.line(right, top, right, bottom, kFrame);
    for (const Series& s : panel.series) {
      for (std::size_t i = 1; i < s.values.size(); ++i) {
        // A non-finite value breaks the line: both segments that touch it are left out.
        if (!std::isfinite(s.values[i - 1]) || !std::isfinite(s.values[i])) continue;
        canvas.line(px(i - 1), py(s.values[i - 1]), px(i), py(s.values[i]), s.color);
      }
    }
  }
  return canvas.image;
}

}  // namespace vl_tools
