#pragma once
// The two groups of item_tool_definitions, each appending its definitions in catalogue order.

#include "vl_json/value.h"

namespace vl_agent::items {

void add_mask_and_layout_tools(vl_json::Array& out);  // add_mask ... remove
void add_audio_tools(vl_json::Array& out);            // set_audio_detached ... add_music

}  // namespace vl_agent::items
