#pragma once
// The executors of the tools that read the project and its JSON document and patch it:
// get_project, get_config and patch_project.

#include "vl_agent/tool_entry.h"

namespace vl_agent::tools {

std::optional<ToolResult> run_get_project(ToolContext& context, std::string_view name, const vl_json::Value& input);
std::optional<ToolResult> run_get_config(ToolContext& context, std::string_view name, const vl_json::Value& input);
std::optional<ToolResult> run_patch_project(ToolContext& context, std::string_view name, const vl_json::Value& input);

}  // namespace vl_agent::tools
