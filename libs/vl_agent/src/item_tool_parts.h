#pragma once
// The two groups of item_tool_definitions, each appending its definitions in catalogue order.

#include "vl_json/value.h"

#include <string_view>
#include <vector>

namespace vl_agent::items {

void add_mask_and_layout_tools(vl_json::Array& out);  // add_mask ... remove
void add_audio_tools(vl_json::Array& out);            // set_audio_detached ... add_music

// The kinds that remove's "all" takes, in the order the tool lists them.
std::vector<std::string_view> removable_kinds();

}  // namespace vl_agent::items
