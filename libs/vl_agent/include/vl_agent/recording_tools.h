#pragma once
// The tools that read the recording itself rather than the project: what was said
// (get_transcript), what the user did with mouse and keyboard (get_activity), how the picture
// moves (get_motion) and stills of it (view_frames). Each places recording times on the output
// timeline through the first scene's slices and leaves the project as it is.

#include "vl_agent/tool_entry.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vl_agent::tools {

// The optional start_ms and end_ms of the reading tools, read in that order, so that a bad
// start_ms is the error reported.
struct OptionalRange {
  std::optional<double> start_ms;
  std::optional<double> end_ms;
};
vl::Result<OptionalRange, std::string> read_optional_range(const vl_json::Value& input);

// Words and the pauses of 0.7 s or more between them; both range ends inclusive.
ToolOutput get_transcript(const ToolContext& context, std::optional<double> start_ms, std::optional<double> end_ms);
// Typing stretches, clicks (at most 300) and idle stretches; both range ends strict.
ToolOutput get_activity(const ToolContext& context, std::optional<double> start_ms, std::optional<double> end_ms);

// The sections shown on the timeline strictly inside (from, to), as [start, end, word], each
// from its first visible part to its last.
vl_json::Array motion_entries(std::span<const MotionSection> sections,
                              std::span<const vl_engine::TimelineSegment> segments, double from, double to);
// The numbers of the frame tool's at_ms list, in order, at most 8; other items are skipped.
std::vector<double> frame_times(const vl_json::Value& at_ms);
// The recording time whose still shows timeline time `time_ms`, held into the timeline (a time
// past its end is taken 1 ms before it); "{time} is outside the video" without segments.
vl::Result<double, std::string> frame_source_time(std::span<const vl_engine::TimelineSegment> segments,
                                                  double timeline_ms, double time_ms);

ToolResult get_transcript_tool(ToolContext& context, const vl_json::Value& input);
ToolResult get_activity_tool(ToolContext& context, const vl_json::Value& input);
ToolResult get_motion_tool(ToolContext& context, const vl_json::Value& input);
ToolResult view_frames_tool(ToolContext& context, const vl_json::Value& input);

}  // namespace vl_agent::tools
