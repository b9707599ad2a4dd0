/*
 * Decides whether a timed item may occupy a stretch of the recording, and lists the stretches that
 * zooms, masks and layouts take in the first scene. new_item_range turns the timeline times of a
 * tool input into source times and hands them to check_range_free, which compares them with the
 * given spans. The comparison runs in source time, while the error text shows timeline time.
 */
#include "vl_agent/span_check.h"

#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_agent/tool_entry.h"

namespace vl_agent::tools {

vl::Result<void, std::string> check_range_free(const vl_project::Project& project, const std::vector<ItemSpan>& spans,
                                               std::string_view kind, double start_ms, double end_ms,
                                               std::optional<std::string_view> skip_id) {
  const std::string k(kind);
  // The length is source time: 300 ms of timeline over a clip at double speed is 600 ms of source
  // and passes.
  if (end_ms - start_ms < 500) return vl::Err("a " + k + " must be at least 0.5 s long");
  for (const ItemSpan& span : spans) {
    // Lets an item that is being changed keep or overlap its own old range.
    if (skip_id && span.id == *skip_id) continue;
    // Touching ends do not clash: 1000 to 2000 and 2000 to 3000 can stand side by side.
    if (!(span.source_end_ms > start_ms && end_ms > span.source_start_ms)) continue;
    // Segments serve the message alone, so they are built once a clash is found.
    const auto segments = project.scenes.empty() ? std::vector<vl_engine::TimelineSegment>()
                                                 : vl_engine::timeline::build_segments(project.scenes.front().slices);
    const TimelineSpan shown = timeline_span(segments, span.source_start_ms, span.source_end_ms);
    const std::string place =
        shown.found ? " (" + format_time(shown.start_ms) + " \u2013 " + format_time(shown.end_ms) + ")" : "";
    return vl::Err("this overlaps " + k + " " + span.id + place + "; " + k +
                   "s cannot overlap, so change or remove that one first");
  }
  return {};
}

vl::Result<NewItemRange, std::string> new_item_range(const vl_project::Project& project, const vl_json::Value& input,
                                                     const std::vector<ItemSpan>& spans, std::string_view kind) {
  auto start = require_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto end = require_number(input, "end_ms");
  if (!end) return vl::Err(std::move(end.error()));
  auto range = parse_range(vl_engine::timeline::build_segments(project.scenes.front().slices), *start, *end);
  if (!range) return vl::Err(std::move(range.error()));
  if (auto free = check_range_free(project, spans, kind, range->start_ms, range->end_ms); !free)
    return vl::Err(std::move(free.error()));
  // The timeline numbers are kept as they were given, without parse_range's clamping, beside the
  // source range.
  return NewItemRange{*start, *end, *range};
}

std::vector<ItemSpan> zoom_ranges(const vl_project::Project& project) {
  return vl_project::zoom_spans(project.scenes.front());
}
std::vector<ItemSpan> mask_ranges(const vl_project::Project& project) {
  return vl_project::mask_spans(project.scenes.front());
}
std::vector<ItemSpan> layout_ranges(const vl_project::Project& project) {
  return vl_project::layout_spans(project.scenes.front());
}

}  // namespace vl_agent::tools
