#pragma once
// The display recorder's "vlParts" as the join writes it into metadata.json.

#include "vl_json/value.h"
#include "vl_recording/session_extensions.h"

#include <vector>

namespace vl_recording {

// One object per part, in list order: "startMs", then "rect01" with "x", "y", "width" and
// "height". Every number is written as a float (1500 stays 1500.0 in the text) so that the
// written file reads back the same whatever the writer's integer rule; one that is not finite
// becomes null.
vl_json::Value parts_to_json(const std::vector<Part>& parts);

}  // namespace vl_recording
