#pragma once
// The zoom tools: add_zoom, update_zoom and add_auto_zooms, on the first scene's zoom list.

#include "vl_agent/span_check.h"
#include "vl_agent/tool_entry.h"

#include <vector>

namespace vl_agent::tools {

// The candidates that fit beside `kept` (each tested against `kept` only), copied at `level`.
std::vector<vl_project::Zoom> fit_auto_zooms(const std::vector<vl_project::Zoom>& candidates,
                                             const vl_project::Project& project, const std::vector<ItemSpan>& kept,
                                             double level);

ToolResult add_zoom_tool(ToolContext& context, const vl_json::Value& input);
ToolResult update_zoom_tool(ToolContext& context, const vl_json::Value& input);
ToolResult add_auto_zooms_tool(ToolContext& context, const vl_json::Value& input);

}  // namespace vl_agent::tools
