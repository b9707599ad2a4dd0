/*
 * Assembles the project tools' definitions; the order of the three calls is the catalogue order.
 */
#include "vl_agent/tool_catalogue.h"

#include "project_tool_parts.h"

namespace vl_agent::tools {

vl_json::Array project_tool_definitions() {
  vl_json::Array out;
  out.reserve(25);
  add_reading_tools(out);
  add_timeline_tools(out);
  add_session_tools(out);
  return out;
}

}  // namespace vl_agent::tools
