#include "app/editor/panels/sidebar/item_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace vorelle::sidebar {
namespace {

// Whole minutes (held within an unsigned 32-bit count) and the seconds left over.
std::pair<double, double> minutes_and_seconds(double ms) {
  const double s = std::isnan(ms) ? 0.0 : std::max(ms / 1000, 0.0);
  const double minutes = std::min(std::floor(s / 60), 4294967295.0);
  return {minutes, s - 60 * minutes};
}

std::string time_text(double ms, const char* minutes_format) {
  const auto [minutes, seconds] = minutes_and_seconds(ms);
  char text[48];
  std::snprintf(text, sizeof text, minutes_format, static_cast<unsigned long>(minutes), seconds);
  return text;
}

// Where source time `t` lies on the timeline: the first segment whose source range holds it.
std::optional<double> placed(std::span<const vl_engine::TimelineSegment> segments, double t) {
  for (const auto& s : segments)
    if (s.source_start_ms <= t && t < s.source_end_ms) return s.output_start_ms + (t - s.source_start_ms) * s.time_scale;
  return std::nullopt;
}

}  // namespace

std::string zoom_time_text(double ms) { return time_text(ms, "%02lu:%05.2f"); }
std::string clip_time_text(double ms) { return time_text(ms, "%lu:%05.2f"); }

std::string ms_text(double ms) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f ms", std::isfinite(ms) ? std::round(ms) : 0.0);
  return text;
}

std::string zoom_source_label(const vl_project::Zoom& z) {
  char length[48];
  std::snprintf(length, sizeof length, "%.2f", std::max(z.source_end_ms - z.source_start_ms, 0.0) / 1000);
  return "Source " + zoom_time_text(z.source_start_ms) + " \u2013 " + zoom_time_text(z.source_end_ms) + " (" +
         length + "s)";
}

std::string zoom_timeline_label(const vl_project::Zoom& z, std::span<const vl_engine::TimelineSegment> segments) {
  const auto start = placed(segments, z.source_start_ms);
  const auto end = placed(segments, z.source_end_ms - 0.001);
  if (!start || !end) return "Partly inside a cut region";
  return "Timeline " + zoom_time_text(*start) + " \u2013 " + zoom_time_text(*end);
}

std::string audio_clip_place_line(const vl_project::AudioClip& c) {
  const char* track = c.track == vl_project::AudioClipTrack::Microphone ? "Microphone" : "System audio";
  // The end divides by the clip's speed taken as at least 0.01: a stored 0 would place it at
  // infinity.
  return std::string(track) + " \u00B7 " + clip_time_text(c.output_start_ms) + " \u2013 " +
         clip_time_text(c.output_end_ms()) + " on the timeline";
}

}  // namespace vorelle::sidebar
