// Tools 26-30: masks, camera layouts and removing items.

#include "item_tool_parts.h"
#include "schema_build.h"
#include "vl_agent/edit_helpers.h"

namespace vl_agent::items {

using namespace catalogue;

namespace {

constexpr std::string_view kAddMask =
    "Blur part of the screen (passwords, emails, private details) or highlight it (everything else is dimmed) over "
    "a range.";
// The limits named here repeat the clamps in update_mask_tool, so the two must change together. A
// value outside them is not refused: a blur of 200 is stored as 100.
constexpr std::string_view kUpdateMask =
    "Change a mask from get_project: range, kind, areas (replaces them), blur 4\u2013100, dim 0\u20131 (highlight), "
    "disabled.";
constexpr std::string_view kAddLayout =
    "Use a different camera layout over a range (the rest of the video keeps /config/defaultLayout). Only matters "
    "when a camera was recorded.";
constexpr std::string_view kUpdateLayout = "Change a camera layout from get_project: range, type, disabled.";
// The kinds are spelled out by hand here, while the schema takes its list from removable_kinds().
// A new removable kind therefore reaches the schema by itself but this sentence only by an edit.
constexpr std::string_view kRemove =
    "Delete items by id (zooms, masks, camera layouts, voice-overs, music parts, audio clips, titles, overlays), or "
    "every item of one kind.";

// The tools' two mask kinds (mask_kind_arg maps them onto the project's mask types).
constexpr std::string_view kMaskKinds[] = {"blur", "highlight"};

// The camera layout types from the list that layout_type_arg accepts.
pj::Value layout_type() { return pj::Object{{"type", "string"}, {"enum", layout_kinds()}}; }

}  // namespace

// Appends the five definitions to the end of the list, in the order they stand here. A definition
// and the function that carries it out meet only in the tool's name and the names of its fields,
// so a field renamed here must be renamed where the input is read. The area schema is built once
// and cloned, which gives each mask tool its own copy.
void add_mask_and_layout_tools(pj::Array& out) {
  // One rectangle of the screen, the element of both mask tools' areas.
  const pj::Value area = object_schema(
      {{"x", typed("number")}, {"y", typed("number")}, {"width", typed("number")}, {"height", typed("number")}},
      {"x", "y", "width", "height"}, "Part of the screen, 0\u20131 across the recording (x, y of the top-left corner)");

  // Blur strength, dim and disabled are left out because add_mask_tool does not read them; they
  // are set afterwards through update_mask. The minimum of one area has its counterpart in
  // add_mask_tool, which refuses an empty list itself.
  out.push_back(definition(
      "add_mask", kAddMask,
      object_schema({{"start_ms", typed("number")},
                     {"end_ms", typed("number")},
                     {"kind", enumerated(kMaskKinds)},
                     {"areas", pj::Object{{"type", "array"}, {"items", pj::value_clone(area)}, {"minItems", 1}}}},
                    {"start_ms", "end_ms", "kind", "areas"})));
  // Just the id is required, since a field left out keeps its present value. Areas carries no
  // minimum here: update_mask_tool treats an empty list like a missing one and keeps the old
  // rectangles.
  out.push_back(definition("update_mask", kUpdateMask,
                           object_schema({{"id", typed("string")},
                                          {"start_ms", typed("number")},
                                          {"end_ms", typed("number")},
                                          {"kind", enumerated(kMaskKinds)},
                                          {"areas", pj::Object{{"type", "array"}, {"items", pj::value_clone(area)}}},
                                          {"blur", typed("number")},
                                          {"dim", typed("number")},
                                          {"disabled", typed("boolean")}},
                                         {"id"})));
  // The type is required here and checked once more in add_layout_tool, which answers with its own
  // error when it is missing.
  out.push_back(definition("add_layout", kAddLayout,
                           object_schema({{"start_ms", typed("number")},
                                          {"end_ms", typed("number")},
                                          {"type", layout_type()}},
                                         {"start_ms", "end_ms", "type"})));
  out.push_back(definition("update_layout", kUpdateLayout,
                           object_schema({{"id", typed("string")},
                                          {"start_ms", typed("number")},
                                          {"end_ms", typed("number")},
                                          {"type", layout_type()},
                                          {"disabled", typed("boolean")}},
                                         {"id"})));
  // Neither field is marked as required, because a call may give ids or a kind; the schema alone
  // does not demand one of them.
  out.push_back(definition("remove", kRemove,
                           object_schema({{"ids", pj::Object{{"type", "array"}, {"items", typed("string")}}},
                                          {"all", enumerated(removable_kinds())}},
                                         {})));
}

}  // namespace vl_agent::items
