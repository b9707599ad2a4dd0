#pragma once
// vl-agent-tool --host PACKAGE ...: the agent's services host over a package opened as the
// editor opens it.

namespace vl_agent_tool {

// argv after "--host"; 2 for a malformed command line (usage printed), 1 for a failure (one line
// on standard error, the package left as it was), 0 when done.
int host_command(int argc, char** argv);

}  // namespace vl_agent_tool
