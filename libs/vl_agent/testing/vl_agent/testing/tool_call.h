#pragma once
// One tool call in a test: a context around a project, and a call whose input is JSON text.

#include "vl_agent/tool_entry.h"
#include "vl_json/text_reader.h"

#include <string_view>
#include <utility>

namespace vl_agent::testing {

inline tools::ToolContext tool_context_of(vl_project::Project project) {
  tools::ToolContext c;
  c.project = std::move(project);
  return c;
}

// The input must be valid JSON: a test's typo fails loudly rather than becoming null.
inline tools::ToolResult call_tool(tools::ToolContext& context, std::string_view name, std::string_view input) {
  auto parsed = vl_json::parse(input);
  if (!parsed) return vl::Err("test input is no JSON: " + std::string(input));
  return tools::run_tool(context, name, *parsed);
}

}  // namespace vl_agent::testing
