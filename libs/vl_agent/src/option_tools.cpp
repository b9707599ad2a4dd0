// get_options and apply_preset.

#include "host_tools.h"

#include "vl_agent/options_reply.h"
#include "vl_agent/tool_args.h"

namespace vl_agent::tools {

namespace pj = vl_json;

ToolResult get_options_tool(ToolContext& context, const pj::Value&) {
  return ToolOutput::read_str(host::options_reply(context.host.get()), "Read the options");
}

ToolResult apply_preset_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> name = text_member(input, "name");
  if (!name) return vl::Err(std::string("`name` is required"));
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  // The preset is applied to a copy, so that one that fails halfway leaves nothing behind.
  vl_project::Project changed = context.project.clone();
  if (auto applied = (*host)->apply_preset(*name, changed); !applied) return vl::Err(std::move(applied.error()));
  context.project = std::move(changed);
  return ToolOutput::changed(pj::Object{{"ok", true}}, "Applied preset " + std::string(*name));
}

}  // namespace vl_agent::tools
