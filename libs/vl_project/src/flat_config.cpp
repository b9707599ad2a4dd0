/*
 * Reads the flat configuration record from a JSON object's entries.
 */
#include "vl_project/flat_config.h"

namespace vl_project::flat {

vl::Result<Config, vl_json::Error> read_config(const vl_json::Object& entries) { return vl_json::read_record<Config>(entries); }

}  // namespace vl_project::flat
