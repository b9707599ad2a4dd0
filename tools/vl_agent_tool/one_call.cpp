/*
 * Runs a single named tool on a project package and prints what it returns. one_call checks the
 * arguments and the folder first, which end in status 2 through refuse, then runs the tool on a
 * context made from the package. The package is written only on request and after a change.
 */
#include "one_call.h"

#include "vl_agent/call_context.h"
#include "vl_agent/tool_entry.h"
#include "vl_json/text_reader.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include <cstdio>
#include <string>

namespace vl_agent_tool {

namespace {

int refuse(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  return 2;
}

}  // namespace

int one_call(const char* folder, const char* name, const char* arguments, bool save) {
  auto input = vl_json::parse(arguments);
  if (!input || !input->is_object()) return refuse("the arguments are not a JSON object");
  if (!vl_project::is_project_package(folder)) return refuse(std::string(folder) + " is no project package");
  auto package = vl_project::open_package(folder);
  if (!package) return refuse(package.error().fmt());

  vl_agent::tools::ToolContext context = vl_agent::tools::call_context(*package);
  auto result = vl_agent::tools::run_tool(context, name, *input);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  // Printed before saving, so the tool's output appears even when the save then fails.
  std::printf("%s\n%s\n", result->content.c_str(), result->summary.c_str());
  // The tool's edits live in the context, so its project must be moved into the package before
  // save_project writes it.
  if (!save || !result->project_changed) return 0;
  package->project = std::move(context.project);
  if (auto saved = vl_project::save_project(*package); !saved) {
    std::fprintf(stderr, "saving %s: %s\n", folder, saved.error().fmt().c_str());
    return 1;
  }
  return 0;
}

}  // namespace vl_agent_tool
