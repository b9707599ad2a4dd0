// add_mask and update_mask: masks of the first scene over source ranges, covering rectangles of
// the recording given as fractions of its frame.

#include "vl_agent/item_tools.h"

#include "item_executors.h"

#include "vl_agent/item_args.h"
#include "vl_agent/span_check.h"
#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_project/new_items.h"

#include <algorithm>

namespace vl_agent::items {

namespace pj = vl_json;
using tools::ToolOutput;

namespace {

constexpr std::string_view kMask = "mask";
// The stored type a new mask gets when the input names no kind.
constexpr std::string_view kBlurType = "sensitive-data";

// What a mask shows: the project type of "kind" (none when not given) and the rectangles of
// "areas" (empty when not given), read in that order.
struct MaskLook {
  std::optional<std::string_view> type;
  std::vector<vl_project::Rect> bounds;
};

// Shared by both mask tools so that they read kind and areas alike. It changes nothing in the
// project, and a bad kind is reported before a bad area. The recording's size is what the
// fractions in the areas are measured against.
vl::Result<MaskLook, std::string> read_look(const ToolContext& context, const pj::Value& input) {
  auto type = mask_kind_arg(input);
  if (!type) return vl::Err(std::move(type.error()));
  auto bounds = read_areas(input, context.recording_size.width, context.recording_size.height);
  if (!bounds) return vl::Err(std::move(bounds.error()));
  return MaskLook{*type, std::move(*bounds)};
}

}  // namespace

// A missing "areas", or one that is not an array, gives an empty list and no error, so the callers
// decide what empty means: add_mask_tool refuses it, update_mask_tool keeps the present
// rectangles. One bad area fails the whole call and drops those read before it.
vl::Result<std::vector<vl_project::Rect>, std::string> read_areas(const pj::Value& input, double frame_width,
                                                                  double frame_height) {
  std::vector<vl_project::Rect> rects;
  const pj::Value* areas = input.find("areas");
  if (!areas || !areas->is_array()) return rects;
  for (const pj::Value& area : areas->as_array()) {
    auto rect = area_rect(area, frame_width, frame_height);
    if (!rect) return vl::Err(std::move(rect.error()));
    rects.push_back({rect->left, rect->top, rect->width, rect->height});
  }
  return rects;
}

ToolResult add_mask_tool(ToolContext& context, const pj::Value& input) {
  // The existing masks go into the range check, and its error is returned before kind or areas are
  // looked at.
  auto range = tools::new_item_range(context.project, input, tools::mask_ranges(context.project), kMask);
  if (!range) return vl::Err(std::move(range.error()));
  auto look = read_look(context, input);
  if (!look) return vl::Err(std::move(look.error()));
  if (look->bounds.empty()) return vl::Err(std::string("`areas` needs at least one area"));

  // The schema asks for a kind, but the code does not insist: without one the mask becomes a blur.
  const std::string_view stored_type = look->type.value_or(kBlurType);
  // The mask keeps the range in source time, while the summary below prints the range's own start
  // and end.
  vl_project::Mask mask = vl_project::new_mask(std::string(stored_type), range->source.start_ms, range->source.end_ms,
                                               std::move(look->bounds));
  // Taken before the mask is moved away, since the reply carries it.
  std::string id = mask.id;
  context.project.scenes.front().masks.push_back(std::move(mask));
  const std::string_view label = stored_type == "highlight" ? "Highlight" : "Blur";
  return ToolOutput::changed(
      pj::Object{{"id", std::move(id)}},
      std::string(label) + " " + tools::format_time(range->start_ms) + " \u2013 " + tools::format_time(range->end_ms));
}

ToolResult update_mask_tool(ToolContext& context, const pj::Value& input) {
  auto update = item_update(context.project, input, tools::mask_ranges(context.project), kMask);
  if (!update) return vl::Err(std::move(update.error()));
  auto look = read_look(context, input);
  if (!look) return vl::Err(std::move(look.error()));

  // The position comes from the list mask_ranges made, so that list must follow the order of the
  // scene's masks one for one.
  vl_project::Mask& mask = context.project.scenes.front().masks[update->index];
  update->move(mask);
  if (look->type) mask.type = std::string(*look->type);
  // The new rectangles replace the whole old set; they are not added to it.
  if (!look->bounds.empty()) mask.bounds = std::move(look->bounds);
  auto blur = tools::optional_number(input, "blur");
  if (!blur) return vl::Err(std::move(blur.error()));
  // Out-of-range numbers are pulled to the nearest limit: 2 becomes 4 and 150 becomes 100. A
  // missing blur leaves the stored one.
  if (*blur) mask.blur = std::clamp(**blur, 4.0, 100.0);
  auto dim = tools::optional_number(input, "dim");
  if (!dim) return vl::Err(std::move(dim.error()));
  // Clamped the same way, so 1.5 is stored as 1.
  if (*dim) mask.highlight_mask_opacity = std::clamp(**dim, 0.0, 1.0);
  if (const std::optional<bool> disabled = flag_member(input, "disabled")) mask.is_disabled = *disabled;
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Changed a mask");
}

}  // namespace vl_agent::items
