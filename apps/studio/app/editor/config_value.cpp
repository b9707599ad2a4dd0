/*
 * Converts configurations to and from JSON values by passing them to the package's writer and
 * reader, whose results are returned unchanged.
 */
#include "app/editor/config_value.h"

#include <utility>

namespace vorelle::editor {

vl::Result<vl_json::Value, vl_json::Error> config_to_value(const vl_project::Config& config) {
  return vl_project::write_config(config);
}

vl::Result<vl_project::Config, vl_json::Error> config_from_value(vl_json::Value value) {
  const vl_json::Value taken = std::move(value);
  return vl_project::read_grouped_config(taken);
}

}  // namespace vorelle::editor
