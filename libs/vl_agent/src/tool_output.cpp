/*
 * Builds a tool's successful answer: the reply printed as compact JSON, a short summary and a flag
 * that tells whether the project was changed. The four factories differ only in that flag and in
 * whether the summary is handed over or copied from a view.
 */
#include "vl_agent/tool_output.h"

#include "vl_json/print.h"

#include <utility>

namespace vl_agent::tools {
namespace {

ToolOutput make(const vl_json::Value& reply, std::string summary, bool changed) {
  ToolOutput out;
  out.content = vl_json::print_compact(reply);
  out.summary = std::move(summary);
  out.project_changed = changed;
  return out;
}

}  // namespace

ToolOutput ToolOutput::changed(vl_json::Value reply, std::string summary) {
  return make(reply, std::move(summary), true);
}
ToolOutput ToolOutput::read(vl_json::Value reply, std::string summary) {
  return make(reply, std::move(summary), false);
}
ToolOutput ToolOutput::changed_str(vl_json::Value reply, std::string_view summary) {
  return make(reply, std::string(summary), true);
}
ToolOutput ToolOutput::read_str(vl_json::Value reply, std::string_view summary) {
  return make(reply, std::string(summary), false);
}

}  // namespace vl_agent::tools
