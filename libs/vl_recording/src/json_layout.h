#pragma once
// The key order of every file the recorder writes: members sorted by their keys' bytes at every
// depth, arrays in their order.

#include "vl_json/value.h"

namespace vl_recording {

// With `whole_floats_to_ints`, a float of magnitude below 9e15 without fraction also becomes the
// integer of that value (-0.0 becomes 0).
vl_json::Value sort_keys(vl_json::Value v, bool whole_floats_to_ints);

}  // namespace vl_recording
