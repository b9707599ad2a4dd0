#pragma once
// patch_project: JSON Patch operations (add, remove, replace) on the project's JSON document.
// The whole document is made, patched and read back into a new project, which takes the place of
// the working one only when every step succeeds: a call applies all of its operations or none.

#include "vl_agent/tool_output.h"
#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_project/project.h"

#include <span>
#include <string>

namespace vl_agent::tools {

vl::Result<ToolOutput, std::string> patch_project(vl_project::Project& project, std::span<const vl_json::Value> ops);

}  // namespace vl_agent::tools
