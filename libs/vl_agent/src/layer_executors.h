#pragma once
// The layer tools one by one, for the executor's name table.

#include "vl_agent/tool_entry.h"
#include "vl_project/tracks.h"

#include <string>
#include <vector>

namespace vl_agent::layers {

using tools::ToolContext;
using tools::ToolOutput;
using tools::ToolResult;

ToolResult add_title_tool(ToolContext& context, const vl_json::Value& input);  // layer_tools.cpp
ToolResult add_overlay_tool(ToolContext& context, const vl_json::Value& input);
ToolResult update_clip_tool(ToolContext& context, const vl_json::Value& input);
ToolResult remove_clip_tool(ToolContext& context, const vl_json::Value& input);
ToolResult add_title_card_tool(ToolContext& context, const vl_json::Value& input);  // title_card_tools.cpp
ToolResult remove_title_card_tool(ToolContext& context, const vl_json::Value& input);
ToolResult set_transition_tool(ToolContext& context, const vl_json::Value& input);
ToolResult set_format_tool(ToolContext& context, const vl_json::Value& input);  // format_tool.cpp

// The first scene's item tracks for an edit; a stored list that cannot be read is refused
// rather than overwritten with what could be read of it.
vl::Result<std::vector<vl_project::Track>, std::string> editable_tracks(const vl_project::Scene& scene);

}  // namespace vl_agent::layers
