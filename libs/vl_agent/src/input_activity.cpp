/*
 * Turns raw input times into typing stretches, sorted clicks and idle stretches of a recording.
 * Times are in milliseconds, need not arrive sorted, and are filtered and sorted here before gaps
 * between neighbours are measured.
 */
#include "vl_agent/input_activity.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::tools {

namespace {

constexpr double kTypingGapMs = 1500;
constexpr std::size_t kTypingMinPresses = 3;
constexpr double kTypingLeadMs = 200;
constexpr double kTypingTailMs = 400;
constexpr double kIdleGapMs = 2500;
constexpr double kIdleMarginMs = 500;
constexpr double kIdleMinMs = 1500;

// NaN has no place in an order (sorting it is undefined), so such a time is dropped.
std::vector<double> sorted_times(std::span<const double> times) {
  std::vector<double> out;
  out.reserve(times.size());
  for (double t : times)
    if (!std::isnan(t)) out.push_back(t);
  std::sort(out.begin(), out.end());
  return out;
}

// Groups sorted presses while neighbours are at most 1500 ms apart and keeps groups of three or
// more. Presses at 1000, 2000, 3200 and 6000 give one stretch from 800 to 3600 with count 3; the
// last press stands alone and is dropped.
std::vector<TypingStretch> typing_stretches(const std::vector<double>& keys, double duration_ms) {
  std::vector<TypingStretch> out;
  for (std::size_t first = 0; first < keys.size();) {
    std::size_t last = first;
    while (last + 1 < keys.size() && keys[last + 1] - keys[last] <= kTypingGapMs) ++last;
    const std::size_t count = last - first + 1;
    if (count >= kTypingMinPresses)
      out.push_back({std::max(keys[first] - kTypingLeadMs, 0.0), std::fmin(keys[last] + kTypingTailMs, duration_ms),
                     count});
    first = last + 1;
  }
  return out;
}

// Finds gaps of at least 2500 ms between inputs of all three lists. Inputs at 1000 and 6000 in a
// 10000 ms recording give 1500 to 5500 and 6500 to 10000: the margin is kept beside an input, not
// at the recording's start or end.
std::vector<IdleStretch> idle_stretches(std::span<const double> keys, std::span<const double> clicks,
                                        std::span<const double> others, double duration_ms) {
  std::vector<double> times;
  times.reserve(keys.size() + clicks.size() + others.size() + 1);
  for (std::span<const double> list : {keys, clicks, others})
    for (double t : list)
      if (std::isfinite(t)) times.push_back(t);
  std::sort(times.begin(), times.end());
  times.push_back(duration_ms);  // the recording's end closes the last gap

  std::vector<IdleStretch> out;
  double latest = 0;
  for (double t : times) {
    if (t - latest >= kIdleGapMs) {
      const double from = latest > 0 ? latest + kIdleMarginMs : 0;
      const double to = t < duration_ms ? t - kIdleMarginMs : duration_ms;
      // An input past the recording's end can leave a short rest: after one at 8000, with duration
      // 9000 and the next at 12000, only 8500 to 9000 remains, which is dropped.
      if (to - from >= kIdleMinMs) out.push_back({from, to});
    }
    latest = std::max(latest, t);
  }
  return out;
}

}  // namespace

InputActivity summarize_activity(std::span<const double> keys, std::span<const double> clicks,
                                 std::span<const double> others, double duration_ms) {
  InputActivity activity;
  activity.typing = typing_stretches(sorted_times(keys), duration_ms);
  activity.clicks = sorted_times(clicks);
  activity.idle = idle_stretches(keys, clicks, others, duration_ms);
  return activity;
}

}  // namespace vl_agent::tools
