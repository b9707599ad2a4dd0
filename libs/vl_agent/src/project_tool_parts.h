#pragma once
// The three groups of project_tool_definitions, each appending its definitions in catalogue order.

#include "vl_json/value.h"

namespace vl_agent::tools {

void add_reading_tools(vl_json::Array& out);   // get_project ... get_config
void add_timeline_tools(vl_json::Array& out);  // cut ... patch_project
void add_session_tools(vl_json::Array& out);   // get_options ... seek

}  // namespace vl_agent::tools
