#pragma once
// undo_answers, which rolls the project back over the agent's own earlier answers in the chat,
// and transcribe and open_export, which only queue requests for the editor.

#include "vl_agent/tool_entry.h"

namespace vl_agent::tools {

ToolResult undo_answers_tool(ToolContext& context, const vl_json::Value& input);
ToolResult transcribe_tool(ToolContext& context, const vl_json::Value& input);
ToolResult open_export_tool(ToolContext& context, const vl_json::Value& input);

}  // namespace vl_agent::tools
