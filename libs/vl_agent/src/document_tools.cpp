/*
 * Answers three tool calls on the open project: a timeline summary, a JSON read of the settings
 * and a patch. Each executor returns nullopt when the name is not its own, so a caller can try one
 * after another, while an error inside a ToolResult means the call was recognised but failed.
 */
#include "document_tools.h"

#include "vl_agent/json_pointer.h"
#include "vl_agent/patch_project.h"
#include "vl_agent/project_document.h"
#include "vl_agent/project_summary.h"
#include "vl_agent/tool_args.h"

namespace vl_agent::tools {

namespace pj = vl_json;

std::optional<ToolResult> run_get_project(ToolContext& context, std::string_view name, const pj::Value&) {
  if (name != "get_project") return std::nullopt;
  return ToolOutput::read_str(project_summary(context), "Read the timeline");
}

std::optional<ToolResult> run_get_config(ToolContext& context, std::string_view name, const pj::Value& input) {
  if (name != "get_config") return std::nullopt;
  const std::string_view pointer = text_member(input, "path").value_or("/config");
  // Made afresh on every call, so the turn's earlier edits show.
  const pj::Value document = json::project_to_value(context.project);
  // `found` points into the local `document`, so the answer has to be a clone that outlives it.
  const pj::Value* found = json::resolve_pointer(document, pointer);
  if (found == nullptr) return ToolResult(vl::Err("nothing at " + std::string(pointer)));
  return ToolOutput::read(pj::value_clone(*found), "Read settings " + std::string(pointer));
}

std::optional<ToolResult> run_patch_project(ToolContext& context, std::string_view name, const pj::Value& input) {
  if (name != "patch_project") return std::nullopt;
  // `find` is called on objects only; a missing `ops` and one of another type end in the same
  // error.
  const pj::Value* ops = input.is_object() ? input.find("ops") : nullptr;
  if (ops == nullptr || !ops->is_array()) return ToolResult(vl::Err(std::string("`ops` must be a list")));
  return patch_project(context.project, ops->as_array());
}

}  // namespace vl_agent::tools
