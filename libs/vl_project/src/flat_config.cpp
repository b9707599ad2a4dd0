#include "vl_project/flat_config.h"

namespace vl_project::flat {

vl::Result<Config, json::Error> read_config(const json::Object& entries) { return json::read_record<Config>(entries); }

}  // namespace vl_project::flat
