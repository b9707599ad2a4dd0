#pragma once
// The context one tool call runs on outside the editor (vl-agent-tool, the companion tool's
// server): what a turn gathers at its start from the editing session of the package.

#include "vl_agent/tool_context.h"
#include "vl_project/package.h"

namespace vl_agent::tools {

// The project, and from the package's recording its transcript words, its recorded audio
// tracks and the automatic zoom candidates of its input. A recording that cannot be opened
// gives none of those (an imported video gathers none either).
ToolContext call_context(const vl_project::ProjectPackage& package);

}  // namespace vl_agent::tools
