#pragma once
// Small builders of the tool definitions' JSON: every object keeps its keys in the order they
// are inserted, and that order is what the model reads, so each builder inserts in the order of
// the definition it makes.

#include "vl_json/object_ops.h"
#include "vl_json/value.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace vl_agent::catalogue {

namespace pj = vl_json;

// {"type": type}
pj::Value typed(std::string_view type);
// {"type": type, "description": description}
pj::Value described(std::string_view type, std::string_view description);
// {"type": [first, second]}: a value of either type ("null" second for an argument that may be null).
pj::Value typed_either(std::string_view first, std::string_view second);
// {"type": "string", "enum": values}
pj::Value enumerated(std::span<const std::string_view> values);
// The texts as a JSON array, in order.
pj::Value texts(std::span<const std::string_view> values);
// {"type": "object", "description" (when not empty), "properties", "required" (when not empty)}.
pj::Value object_schema(pj::Object properties, std::initializer_list<std::string_view> required,
                        std::string_view description = {});
// {"name", "description", "input_schema"}.
pj::Value definition(std::string_view name, std::string_view description, pj::Value input_schema);

}  // namespace vl_agent::catalogue
