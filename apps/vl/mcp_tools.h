#pragma once
// The tool server's tools: the editing agent's catalogue, each with an optional "project", run
// by the agent's tool entry on a package.

#include "project_session.h"
#include "vl_json/value.h"

#include <functional>
#include <optional>
#include <string_view>

namespace vl_companion {

// Where a call without "project" works: the first of the program's Recent list, if any.
using DefaultProject = std::function<std::optional<std::filesystem::path>()>;

// The catalogue as MCP tool definitions {"name", "description", "inputSchema"}.
vl_json::Array mcp_tool_list();

// The result of tools/call for a tool of the catalogue: text and image blocks, "isError" on a
// tool error. None for a name the catalogue does not hold.
std::optional<vl_json::Value> call_mcp_tool(ProjectSession& session, const DefaultProject& default_project,
                                            std::string_view name, const vl_json::Object& arguments);

}  // namespace vl_companion
