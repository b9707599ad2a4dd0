/*
 * Reads the optional arguments that choose a mask kind or a layout type. Both readers tell three
 * cases apart: an absent argument is a success holding no value, a known one holds the value to
 * store, and an unknown one is an error naming it.
 */
#include "vl_agent/item_args.h"

#include "vl_agent/edit_helpers.h"
#include "vl_agent/tool_args.h"

#include <algorithm>

namespace vl_agent::items {

vl::Result<std::optional<std::string_view>, std::string> mask_kind_arg(const vl_json::Value& args) {
  // The tools' two kinds and the project mask type each is stored as.
  constexpr std::pair<std::string_view, std::string_view> kKinds[] = {{"blur", "sensitive-data"},
                                                                      {"highlight", "highlight"}};
  const std::optional<std::string_view> kind = tools::text_member(args, "kind");
  if (!kind) return std::optional<std::string_view>();
  // "blur" comes back as "sensitive-data". The returned view refers to a string literal, so it
  // stays valid after `args` and the local table are gone.
  for (const auto& [name, type] : kKinds)
    if (*kind == name) return std::optional<std::string_view>(type);
  return vl::Err("unknown mask kind " + std::string(*kind) + " (blur or highlight)");
}

vl::Result<std::optional<std::string>, std::string> layout_type_arg(const vl_json::Value& args) {
  const std::optional<std::string_view> type = tools::text_member(args, "type");
  if (!type) return std::optional<std::string>();
  if (std::ranges::find(kLayoutKinds, *type) == kLayoutKinds.end()) return vl::Err("unknown layout " + std::string(*type));
  return std::optional<std::string>(*type);
}

}  // namespace vl_agent::items
