// add_layout and update_layout: camera layouts of the first scene over source ranges. Every check
// comes before the first change.

#include "item_executors.h"

#include "vl_agent/item_args.h"
#include "vl_agent/item_tools.h"
#include "vl_agent/span_check.h"
#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_project/new_items.h"

namespace vl_agent::items {

namespace pj = vl_json;
using tools::ToolOutput;

namespace {

constexpr std::string_view kLayout = "camera layout";

}  // namespace

// The new range is checked against the layouts already in the project before the type is read, so
// when both are bad the caller hears about the range.
ToolResult add_layout_tool(ToolContext& context, const pj::Value& input) {
  auto range = tools::new_item_range(context.project, input, tools::layout_ranges(context.project), kLayout);
  if (!range) return vl::Err(std::move(range.error()));
  auto type = layout_type_arg(input);
  if (!type) return vl::Err(std::move(type.error()));
  // layout_type_arg has two ways to come back without a type: an error for a bad one and an empty
  // optional for a missing one. A new layout cannot do without it, while update_layout_tool takes
  // the empty case as "leave it".
  if (!*type) return vl::Err(std::string("`type` is required"));

  vl_project::Layout layout = vl_project::new_camera_layout(**type, range->source.start_ms, range->source.end_ms);
  // Copied before the layout is moved into the scene, because the reply still needs it.
  std::string id = layout.id;
  context.project.scenes.front().layouts.push_back(std::move(layout));
  return ToolOutput::changed(
      pj::Object{{"id", std::move(id)}},
      "Layout " + **type + " " + tools::format_time(range->start_ms) + " \u2013 " + tools::format_time(range->end_ms));
}

ToolResult update_layout_tool(ToolContext& context, const pj::Value& input) {
  auto update = item_update(context.project, input, tools::layout_ranges(context.project), kLayout);
  if (!update) return vl::Err(std::move(update.error()));
  auto type = layout_type_arg(input);
  if (!type) return vl::Err(std::move(type.error()));

  // The index is used directly as a position in the first scene's layouts, so layout_ranges has to
  // list them in the same order and without gaps.
  vl_project::Layout& layout = context.project.scenes.front().layouts[update->index];
  update->move(layout);
  if (*type) layout.type = std::move(**type);
  // An absent flag keeps the current state; an explicit false turns the layout back on.
  if (const std::optional<bool> disabled = flag_member(input, "disabled")) layout.is_disabled = *disabled;
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Changed a camera layout");
}

}  // namespace vl_agent::items
