#pragma once
// The one entry of every tool call of a turn, and the small helpers many tools share.

#include "vl_agent/tool_context.h"
#include "vl_agent/tool_output.h"
#include "vl_core/result.h"
#include "vl_engine/timeline_segments.h"
#include "vl_json/value.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_agent::tools {

using ToolResult = vl::Result<ToolOutput, std::string>;

// One executor: the answer for a name it knows, none for a name it does not.
using Executor = std::function<std::optional<ToolResult>(ToolContext&, std::string_view, const vl_json::Value&)>;

// Runs the call on the context's project through the executors in their order (items, layers,
// chapters, project tools). A project without scenes answers "the project has no scene" to
// every name; an error answer leaves the project as it was before the call, and a changed
// answer repacks the audio lanes.
ToolResult run_tool(ToolContext& context, std::string_view name, const vl_json::Value& input);
// The same over the given executors; a name none of them knows answers "unknown tool {}".
ToolResult run_tool_with(ToolContext& context, std::string_view name, const vl_json::Value& input,
                         std::span<const Executor> executors);

// One row of an executor's table of tools, each answering to one exact name.
struct NamedTool {
  std::string_view name;
  ToolResult (*run)(ToolContext&, const vl_json::Value&);
};
// The answer of the tool of `table` whose name is `name` byte for byte; none when no row has it.
std::optional<ToolResult> run_named(std::span<const NamedTool> table, ToolContext& context, std::string_view name,
                                    const vl_json::Value& input);

inline constexpr std::string_view kNoHost = "not available here (no editor)";
inline constexpr std::string_view kNoScene = "the project has no scene";

vl::Result<Host*, std::string> require_host(const ToolContext& context);
vl::Result<const std::vector<vl_project::Slice>*, std::string> first_scene_slices(const vl_project::Project& project);

// Where a source range shows on the output timeline: the earliest and latest times over every
// segment that shows part of it.
struct TimelineSpan {
  bool found = false;
  double start_ms = 0;
  double end_ms = 0;
};
TimelineSpan timeline_span(std::span<const vl_engine::TimelineSegment> segments, double source_start_ms,
                           double source_end_ms);

// The `title` argument trimmed; "`title` is required" when there is no text.
vl::Result<std::string, std::string> require_title(const vl_json::Value& input);

}  // namespace vl_agent::tools

namespace vl_agent::items {

struct PixelRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One entry {"x", "y", "width", "height"} of a mask tool's areas (fractions of the frame) in
// pixels of a frame of W x H.
vl::Result<PixelRect, std::string> area_rect(const vl_json::Value& entry, double frame_width,
                                             double frame_height);

}  // namespace vl_agent::items
