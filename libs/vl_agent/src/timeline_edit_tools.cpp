/*
 * Edits the slices of the first scene by removing ranges, changing speed and splitting, and moves
 * the playhead. The tool functions check the JSON input, then call cut or set_speed or do the
 * smaller jobs themselves. Times arrive in timeline milliseconds, and build_segments links them to
 * the source times that slices store. Each slice edit is prepared in a new vector and assigned at
 * the end, so a refused call leaves the slices as they were. The project must have at least one
 * scene, since front() is used unchecked.
 */
#include "vl_agent/timeline_edit_tools.h"

#include "vl_agent/audio_split.h"
#include "vl_agent/time_range.h"
#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_core/shortest_number.h"
#include "vl_engine/slice_edits.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <compare>
#include <cstdio>

namespace vl_agent::tools {

namespace pj = vl_json;
namespace tl = vl_engine::timeline;
using vl_engine::TimelineSegment;

namespace {

// A kept piece shorter than one frame at 60 fps is dropped rather than left as a flash.
constexpr double kMinPieceMs = 1000.0 / 60.0;
// Speeds outside these limits are clamped, not refused: 20 becomes 16. The set_speed description
// quotes both numbers, so they change together.
constexpr double kMinSpeed = 0.25;
constexpr double kMaxSpeed = 16;

double length_of(const std::vector<vl_project::Slice>& slices) {
  return tl::timeline_end(tl::build_segments(slices));
}

// What is left of one slice after removing the source ranges in `cuts` (their union).
std::vector<vl_project::Slice> kept_pieces(const vl_project::Slice& slice, std::vector<SourceRange> cuts) {
  // Needed for title cards too: a card has no source length, so the sweep below would keep nothing
  // of it even when no cut touches it.
  if (cuts.empty()) return {slice};
  // The sweep below needs the cuts in order of their start. strong_order ranks all doubles, NaN
  // included, which a plain less-than does not.
  std::stable_sort(cuts.begin(), cuts.end(), [](const SourceRange& a, const SourceRange& b) {
    return std::strong_order(a.start_ms, b.start_ms) < 0;
  });
  std::vector<SourceRange> kept;
  // Source before the cursor is settled, either kept or cut. For a slice from 0 to 10000 with cuts
  // 2000 to 4000 and 3000 to 5000, it keeps 0 to 2000, moves to 4000 and then 5000, and finally
  // keeps 5000 to 10000.
  double cursor = slice.source_start_ms;
  const double end = slice.source_end_ms;
  for (const SourceRange& c : cuts) {
    if (c.start_ms > cursor) kept.push_back({cursor, std::min(c.start_ms, end)});
    // The max stops a cut nested inside an earlier one from pulling the cursor back and restoring
    // removed source.
    cursor = std::max(cursor, c.end_ms);
    if (cursor >= end) break;
  }
  if (end > cursor) kept.push_back({cursor, end});

  std::vector<vl_project::Slice> out;
  for (const SourceRange& piece : kept) {
    if (piece.end_ms - piece.start_ms < kMinPieceMs) continue;
    vl_project::Slice copy = slice;
    // The first surviving piece keeps the slice's id and later ones get new ids, so the pieces do
    // not share one.
    if (!out.empty()) copy.id = vl_project::new_id();
    copy.source_start_ms = piece.start_ms;
    copy.source_end_ms = piece.end_ms;
    out.push_back(std::move(copy));
  }
  return out;
}

std::string one_decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

ToolResult cut(std::vector<vl_project::Scene>& scenes, const std::vector<std::pair<double, double>>& ranges) {
  std::vector<vl_project::Slice>& slices = scenes.front().slices;
  const std::vector<TimelineSegment> segments = tl::build_segments(slices);
  const double total = tl::timeline_end(segments);

  // One list per slice, filled from a single set of segments before anything is removed. This is
  // what lets all ranges refer to the timeline as it was before the call.
  std::vector<std::vector<SourceRange>> cuts(slices.size());
  bool any = false;
  for (const auto& [start, end] : ranges) {
    const double s = std::clamp(start, 0.0, total);
    const double e = std::clamp(end, 0.0, total);
    for (const TimelineSegment& seg : segments) {
      // A range is intersected with each segment and then scaled to source. Take a clip at double
      // speed (time_scale 0.5) that starts at 4000 on the timeline and 10000 in the source:
      // cutting 5000 to 6000 removes source 12000 to 14000.
      const double lo = std::max(s, seg.output_start_ms);
      const double hi = std::min(e, seg.output_end_ms);
      // Reversed and empty ranges end here too, and are skipped without an error.
      if (!(hi > lo)) continue;
      // A title card is one moment of source: any overlap takes the whole card.
      cuts[seg.slice_index].push_back(
          seg.is_title_card ? SourceRange{seg.source_start_ms, seg.source_start_ms}
                            : SourceRange{seg.source_start_ms + (lo - seg.output_start_ms) / seg.time_scale,
                                          seg.source_start_ms + (hi - seg.output_start_ms) / seg.time_scale});
      any = true;
    }
  }
  // Fails when no range touched a segment, an empty list included; if just some of them miss, the
  // others are still cut.
  if (!any) return vl::Err("nothing to cut: the ranges are outside the video (0:00.0 \u2013 " + format_time(total) + ")");

  std::vector<vl_project::Slice> next;
  for (std::size_t i = 0; i < slices.size(); ++i)
    for (vl_project::Slice& piece : kept_pieces(slices[i], std::move(cuts[i]))) next.push_back(std::move(piece));
  if (next.empty()) return vl::Err(std::string("that would remove the whole video"));

  slices = std::move(next);
  // Measured on the rebuilt timeline rather than by adding up the ranges, so overlapping ranges
  // count once and dropped slivers are included.
  const double new_total = length_of(slices);
  std::string summary =
      ranges.size() == 1
          ? "Cut " + format_time(ranges[0].first) + " \u2013 " + format_time(ranges[0].second)
          : "Cut " + std::to_string(ranges.size()) + " parts (" + one_decimal((total - new_total) / 1000) + " s)";
  return ToolOutput::changed(pj::Object{{"removedMs", whole_ms(total - new_total)}, {"durationMs", whole_ms(new_total)}},
                             std::move(summary));
}

ToolResult set_speed(std::vector<vl_project::Scene>& scenes, double start_ms, double end_ms, double speed) {
  std::vector<vl_project::Slice>& slices = scenes.front().slices;
  const double total = length_of(slices);
  const double s = std::clamp(start_ms, 0.0, total);
  const double e = std::clamp(end_ms, 0.0, total);
  // After clamping, a reversed range or one wholly past the end has less than 1 ms left and is
  // refused before any split.
  if (e - s < 1) return vl::Err("the range is empty or outside the video (" + format_time(total) + " long)");
  const double held = std::clamp(speed, kMinSpeed, kMaxSpeed);

  // The end first, so that the start's split still finds the slice it was measured on.
  std::vector<vl_project::Slice> next = tl::split_slice_at(tl::split_slice_at(slices, e), s);
  // Built after both splits but before any speed change, so positions still match the range that
  // was asked for. Slice indices stay usable in the loop as long as with_slice_speed keeps the
  // number and order of slices.
  const std::vector<TimelineSegment> segments = tl::build_segments(next);
  // The 1 ms slack absorbs small differences between the requested edges and where the splits
  // landed.
  for (const TimelineSegment& seg : segments)
    if (seg.output_start_ms >= s - 1 && seg.output_end_ms <= e + 1)
      next = tl::with_slice_speed(next, seg.slice_index, held);

  slices = std::move(next);
  return ToolOutput::changed(pj::Object{{"durationMs", whole_ms(length_of(slices))}},
                             "Speed " + vl::shortest_number(held) + "\u00d7 for " + format_time(s) + " \u2013 " +
                                 format_time(e));
}

ToolResult cut_tool(ToolContext& context, const pj::Value& input) {
  const pj::Value* list = input.find("ranges");
  if (!list || !list->is_array()) return vl::Err(std::string("`ranges` must be a list"));
  std::vector<std::pair<double, double>> ranges;
  // All elements are read before cut runs, so one bad range refuses the whole call.
  for (const pj::Value& element : list->as_array()) {
    auto range = read_range(element);
    if (!range) return vl::Err(std::move(range.error()));
    ranges.push_back(*range);
  }
  return cut(context.project.scenes, ranges);
}

ToolResult set_speed_tool(ToolContext& context, const pj::Value& input) {
  auto start = require_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto end = require_number(input, "end_ms");
  if (!end) return vl::Err(std::move(end.error()));
  auto speed = require_number(input, "speed");
  if (!speed) return vl::Err(std::move(speed.error()));
  return set_speed(context.project.scenes, *start, *end, *speed);
}

ToolResult split_tool(ToolContext& context, const pj::Value& input) {
  auto at = require_number(input, "at_ms");
  if (!at) return vl::Err(std::move(at.error()));
  // An id switches to splitting an audio item, and the video slices are left alone.
  if (const std::optional<std::string_view> id = text_member(input, "id"))
    return items::split_audio_item(context, *id, *at);

  std::vector<vl_project::Slice>& slices = context.project.scenes.front().slices;
  std::vector<vl_project::Slice> next = tl::split_slice_at(slices, *at);
  // An unchanged count is the sign that split_slice_at found nothing to divide.
  if (next.size() == slices.size())
    return vl::Err("nothing to split at " + format_time(*at) + " (outside the video, or on an existing cut)");
  slices = std::move(next);
  return ToolOutput::changed(pj::Object{{"ok", true}}, "Split at " + format_time(*at));
}

ToolResult seek_tool(ToolContext& context, const pj::Value& input) {
  auto at = require_number(input, "at_ms");
  if (!at) return vl::Err(std::move(at.error()));
  const double t = std::clamp(*at, 0.0, length_of(context.project.scenes.front().slices));
  // The position is left in the context and the result is marked as read, not changed, because the
  // project itself is not edited.
  context.seek_time = t;
  return ToolOutput::read(pj::Object{{"ok", true}}, "Moved the playhead to " + format_time(t));
}

}  // namespace vl_agent::tools
