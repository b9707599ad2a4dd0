#pragma once
// The two choice arguments of the item tools that become project values: the "kind" of the
// mask tools and the "type" of the camera layout tools. Comparisons are exact: no trimming, no
// case folding.

#include "vl_json/value.h"

#include <optional>
#include <string>
#include <string_view>

#include "vl_core/result.h"

namespace vl_agent::items {

// The project mask type of "kind": "blur" is stored as "sensitive-data", "highlight" as
// "highlight" (the tools never make the project's third type, "blur"). Nothing when the input is
// no object or "kind" is missing or no text; any other text fails with
// "unknown mask kind {value} (blur or highlight)".
vl::Result<std::optional<std::string_view>, std::string> mask_kind_arg(const vl_json::Value& args);

// "type" when it is one of kLayoutKinds; nothing when the input is no object or "type" is
// missing or no text; any other text fails with "unknown layout {value}".
vl::Result<std::optional<std::string>, std::string> layout_type_arg(const vl_json::Value& args);

}  // namespace vl_agent::items
