#pragma once
// The layer tools one by one, for the executor's name table.

#include "vl_agent/tool_entry.h"
#include "vl_project/tracks.h"

#include <string>
#include <vector>

namespace vl_agent::layers {

tools::ToolResult add_title_tool(tools::ToolContext& context, const vl_json::Value& input);
tools::ToolResult add_overlay_tool(tools::ToolContext& context, const vl_json::Value& input);
tools::ToolResult update_clip_tool(tools::ToolContext& context, const vl_json::Value& input);
tools::ToolResult remove_clip_tool(tools::ToolContext& context, const vl_json::Value& input);
tools::ToolResult add_title_card_tool(tools::ToolContext& context, const vl_json::Value& input);
tools::ToolResult remove_title_card_tool(tools::ToolContext& context, const vl_json::Value& input);
tools::ToolResult set_transition_tool(tools::ToolContext& context, const vl_json::Value& input);
tools::ToolResult set_format_tool(tools::ToolContext& context, const vl_json::Value& input);

// The first scene's item tracks for an edit; a stored list that cannot be read is refused
// rather than overwritten with what could be read of it.
vl::Result<std::vector<vl_project::Track>, std::string> editable_tracks(const vl_project::Scene& scene);

}  // namespace vl_agent::layers
