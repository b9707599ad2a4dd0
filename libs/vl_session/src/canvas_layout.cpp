/*
 * Lays the recorded content out on a canvas 1000 units high, with padding around it. The canvas
 * width is fixed once, from the content bounds at time 0, and shared by all entries, so a later
 * change of bounds moves the content but does not resize the output. Lookups by time search
 * backwards for the last entry already started.
 */
#include "vl_session/canvas_layout.h"

#include <algorithm>
#include <cmath>

namespace vl_session {
namespace {

using vl_project::Rect;

constexpr double kWideAspect = 16.0 / 9.0;
constexpr double kWideThreshold = 1.7777777767777776;  // 16/9 less 1e-9

// Limiting to the 32-bit range keeps the later cast to an unsigned integer defined for huge
// values.
double clamp_pixels(double v) { return std::trunc(std::clamp(v, 0.0, 4294967295.0)); }

// Width over height of the cropped content in whole pixels, each side at least 2.
double content_aspect(const Rect& bounds, const Rect& crop, double vw, double vh) {
  const double w = clamp_pixels(std::max(std::round(bounds.width * crop.width * vw), 2.0));
  const double h = clamp_pixels(std::max(std::round(bounds.height * crop.height * vh), 2.0));
  const double c = w / h;
  return std::isfinite(c) && c > 0 ? c : kWideAspect;
}

double output_aspect(const vl_project::OutputConfig& output, double c0) {
  // An explicit positive ratio wins over everything derived from the content.
  if (output.aspect_ratio.ratio && std::isfinite(*output.aspect_ratio.ratio) && *output.aspect_ratio.ratio > 0) {
    return *output.aspect_ratio.ratio;
  }
  const double p2 = 2 * std::max(output.padding_ratio01, 0.0);  // deliberately not capped here
  if (c0 >= kWideThreshold) return kWideAspect;
  // This is the aspect of the content with equal padding on all sides: content 1.5 with padding
  // 0.1 gives 1.7 / 1.2, about 1.417. Portrait content is raised to a square canvas.
  return std::clamp((p2 + c0) / (p2 + 1), 1.0, 2.4);
}

CanvasLayoutEntry place(const vl_project::Config& config, const Rect& bounds, double start_ms, double width,
                        double vw, double vh) {
  const Rect& crop = config.crop.rect01;
  const double c = content_aspect(bounds, crop, vw, vh);
  const double p = std::clamp(config.output.padding_ratio01, 0.0, 0.45);
  // Padding is a share of the content height, so that height is solved first, once from the canvas
  // height and once from its width; the smaller fits both. With p = 0.1 and a 16/9 canvas and
  // content, first is 833.3, second is 898.9 and pad is 83.3.
  const double first = 1000 / (1 + 2 * p);
  const double second = width / (c + 2 * p);
  const double pad = (std::isnan(second) ? first : std::min(first, second)) * p;
  const double wb = width - 2 * pad, hb = 1000 - 2 * pad;
  const bool wider_box = wb / hb > c;
  double sw = 0, sh = 0;
  // One comparison covers four cases. With avoid_empty_zoom_area the content covers the padded box
  // and may overhang it; without it the content fits inside and may leave a strip free.
  if (config.output.avoid_empty_zoom_area == wider_box) {
    sw = wb, sh = wb / c;
  } else {
    sw = c * hb, sh = hb;
  }
  CanvasLayoutEntry out;
  // The crop is relative to the bounds and is converted to fractions of the whole video: bounds
  // starting at 0.25 with width 0.5 and a crop at 0.5 give 0.5.
  out.crop01 = {bounds.x + bounds.width * crop.x, bounds.y + bounds.height * crop.y, bounds.width * crop.width,
                bounds.height * crop.height};
  out.start_ms = start_ms;
  out.layout.canvas = {0, 0, width, 1000};
  out.layout.screen_frame = {pad, pad, wb, hb};
  out.layout.screen_content = {(wb - sw) / 2 + pad, (hb - sh) / 2 + pad, sw, sh};
  out.layout.content_aspect = c;
  return out;
}

}  // namespace

Rect bounds_at(const std::vector<BoundsChange>& changes, double t) {
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (it->time_ms <= t) return it->rect01;
  }
  // Before the first change its rectangle already applies; with no changes the whole video does.
  return changes.empty() ? Rect{0, 0, 1, 1} : changes.front().rect01;
}

std::size_t entry_index_at(std::span<const CanvasLayoutEntry> entries, double t) {
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (entries[i].start_ms <= t) return i;
  }
  // 0 also comes back for an empty span, so callers have to know that entries exist before
  // indexing.
  return 0;
}

std::vector<CanvasLayoutEntry> layout_canvas(const vl_project::Config& config, std::uint32_t video_width,
                                             std::uint32_t video_height, const std::vector<BoundsChange>& changes) {
  const double vw = video_width, vh = video_height;
  const Rect r0 = bounds_at(changes, 0);
  const double aspect = output_aspect(config.output, content_aspect(r0, config.crop.rect01, vw, vh));
  const double width = aspect * 1000;
  std::vector<CanvasLayoutEntry> out;
  out.reserve(std::max<std::size_t>(changes.size(), 1));
  out.push_back(place(config, r0, 0, width, vw, vh));
  // Change 0 is covered by the entry at time 0, so entry i keeps matching change i.
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const double t = changes[i].time_ms;
    out.push_back(place(config, bounds_at(changes, t), t, width, vw, vh));
  }
  return out;
}

std::uint32_t preview_width_for(std::uint32_t video_width, std::uint32_t video_height, const Rect& bounds,
                                std::uint32_t height) {
  const double aspect = (std::max(video_width, 1u) * bounds.width) /
                        std::max(std::max(video_height, 1u) * bounds.height, 1e-6);
  const double w = clamp_pixels(std::round(height * aspect));
  const auto width = static_cast<std::uint32_t>(w);
  // The width is rounded down to an even number and is at least 2: 1279 becomes 1278.
  return width < 3 ? 2 : width & ~1u;
}

}  // namespace vl_session
