#pragma once
// The tools that change how the first scene's footage plays: cut, set_speed and split (of the
// video, or of an audio item by id), and seek, which only moves the editor's playhead.

#include "vl_agent/tool_entry.h"

#include <utility>
#include <vector>

namespace vl_agent::tools {

// Removes the timeline ranges (measured on the timeline before the call) from the first scene;
// the slices are replaced only when the whole edit is sound.
ToolResult cut(std::vector<vl_project::Scene>& scenes, const std::vector<std::pair<double, double>>& ranges);
// Splits at the range's edges and plays the slices inside at `speed` (held to 0.25..16).
ToolResult set_speed(std::vector<vl_project::Scene>& scenes, double start_ms, double end_ms, double speed);

ToolResult cut_tool(ToolContext& context, const vl_json::Value& input);
ToolResult set_speed_tool(ToolContext& context, const vl_json::Value& input);
ToolResult split_tool(ToolContext& context, const vl_json::Value& input);
ToolResult seek_tool(ToolContext& context, const vl_json::Value& input);

}  // namespace vl_agent::tools
