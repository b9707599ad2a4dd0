/*
 * Builds the JSON of tool definitions from small pieces. The type builders make the property
 * values, object_schema gathers them, and definition sets the result beside the tool's name and
 * description.
 */
#include "schema_build.h"

#include <utility>

namespace vl_agent::catalogue {

pj::Value typed(std::string_view type) { return pj::Object{{"type", type}}; }

pj::Value described(std::string_view type, std::string_view description) {
  return pj::Object{{"type", type}, {"description", description}};
}

pj::Value typed_either(std::string_view first, std::string_view second) {
  return pj::Object{{"type", pj::Array{first, second}}};
}

// Shared by enumerated and object_schema; an empty span gives an empty array.
pj::Value texts(std::span<const std::string_view> values) {
  pj::Array out;
  out.reserve(values.size());
  for (std::string_view v : values) out.emplace_back(v);
  return out;
}

pj::Value enumerated(std::span<const std::string_view> values) {
  return pj::Object{{"type", "string"}, {"enum", texts(values)}};
}

pj::Value object_schema(pj::Object properties, std::initializer_list<std::string_view> required,
                        std::string_view description) {
  pj::Object schema{{"type", "object"}};
  // Inserted before the properties because insertion order is output order.
  if (!description.empty()) schema.insert("description", description);
  schema.insert("properties", std::move(properties));
  // Left out when nothing is required, so a schema without this key means that all its arguments
  // are optional.
  if (required.size() > 0) schema.insert("required", texts(required));
  return schema;
}

pj::Value definition(std::string_view name, std::string_view description, pj::Value input_schema) {
  return pj::Object{{"name", name}, {"description", description}, {"input_schema", std::move(input_schema)}};
}

}  // namespace vl_agent::catalogue
