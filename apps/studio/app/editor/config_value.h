#pragma once
// The application's entry points to the package's configuration codec, for configurations held
// as JSON values in memory (a preset description's "projectConfig"). They are the package's own
// grouped-layout writer and reader: the application keeps no codec of its own.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/value.h"
#include "vl_project/config.h"

namespace vorelle::editor {

// The configuration's object in the grouped layout, exactly as the package writes it before
// printing (whole numbers stay floating-point). The error is the writer's; none arises for a
// configuration.
vl::Result<vl_json::Value, vl_json::Error> config_to_value(const vl_project::Config& config);

// The configuration of a grouped-layout value, taken over; an error carries no position.
vl::Result<vl_project::Config, vl_json::Error> config_from_value(vl_json::Value value);

}  // namespace vorelle::editor
