#pragma once
// The second half of layers::tool_definitions.

#include "vl_json/value.h"

namespace vl_agent::layers {

void add_title_card_tools(vl_json::Array& out);  // add_title_card ... set_transition

}  // namespace vl_agent::layers
