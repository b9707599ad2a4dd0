#pragma once
// vl-agent-tool PACKAGE NAME JSON [--save]: one tool call on a package, as a turn runs it.

namespace vl_agent_tool {

// Prints the call's content and its summary on two lines; with `save`, writes the package when
// the call changed the project. Exit status: 0 done, 1 the tool or the save failed (the
// package untouched by a failed tool), 2 the arguments are no JSON object or the folder no
// package.
int one_call(const char* folder, const char* name, const char* arguments, bool save);

}  // namespace vl_agent_tool
