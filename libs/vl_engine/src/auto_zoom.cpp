/*
 * Proposes follow-click zooms from recorded input. Each press, and each key press when typing
 * counts, becomes a time window around the event; the windows are sorted by start, nearby ones are
 * merged, and each merged window becomes one zoom at the given level.
 */
#include "vl_engine/auto_zoom.h"

#include "vl_core/total_order.h"
#include "vl_project/new_items.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vl_engine {
namespace {

constexpr double kLeadMs = 300;      // the zoom starts this long before the event
constexpr double kTrailMs = 2500;    // and lasts this long after it
constexpr double kQuietEndMs = 1000;  // events this close to the end give no zoom
constexpr double kEndMarginMs = 800;  // no zoom reaches closer to the end than this
constexpr double kMergeGapMs = 2500;

std::optional<ZoomWindow> event_window(double t, double duration_ms) {
  // Written as a negation so that a NaN time gives no window either.
  if (!(t < duration_ms - kQuietEndMs)) return std::nullopt;
  const double f = std::floor(t);
  // For an event at 5000.6 ms in a 60000 ms recording the window is 4700 to 7500; one at 100 ms
  // starts at 1 instead of -200.
  const double start = std::max(f - kLeadMs, 1.0);
  const double end = std::min(f + kTrailMs, duration_ms - kEndMarginMs);
  if (!(end > start)) return std::nullopt;
  return ZoomWindow{start, end};
}

}  // namespace

// The windows must be sorted by start, since each is compared with the last merged one only.
std::vector<ZoomWindow> merge_zoom_windows(const std::vector<ZoomWindow>& windows, double gap_ms) {
  std::vector<ZoomWindow> merged;
  for (const auto& [s, e] : windows) {
    // With a gap of 2500, 1000-3800 and 6000-8800 become 1000-8800. The larger end is kept because
    // a later window may lie inside the earlier one.
    if (!merged.empty() && s - merged.back().second <= gap_ms) {
      if (!std::isnan(e)) merged.back().second = std::max(merged.back().second, e);
    } else {
      merged.emplace_back(s, e);
    }
  }
  return merged;
}

std::vector<vl_project::Zoom> auto_zooms(const InputTrack& track, double duration_ms, double level, bool typing) {
  std::vector<ZoomWindow> windows;
  auto add = [&](double t) {
    if (auto w = event_window(t, duration_ms)) windows.push_back(*w);
  };
  for (const InputClick& c : track.clicks) {
    if (c.is_press) add(c.time_ms);
  }
  if (typing) {
    for (const KeyPress& k : track.key_presses) add(k.time_ms);
  }
  // Clicks and key presses were appended as two separate runs, so their windows must be
  // interleaved by start before merging.
  vl::stable_sort_by_total_order(windows, &ZoomWindow::first);

  std::vector<vl_project::Zoom> zooms;
  for (const auto& [s, e] : merge_zoom_windows(windows, kMergeGapMs)) {
    zooms.push_back(vl_project::new_follow_click_zoom(std::floor(s), std::floor(e), level));
  }
  return zooms;
}

}  // namespace vl_engine
