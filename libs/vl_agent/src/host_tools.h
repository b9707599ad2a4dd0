#pragma once
// The project tools whose work the host does: the options, saved presets, photos and music from
// the libraries, and files imported into the project's assets.

#include "vl_agent/tool_entry.h"

namespace vl_agent::tools {

ToolResult get_options_tool(ToolContext& context, const vl_json::Value& input);   // option_tools.cpp
ToolResult apply_preset_tool(ToolContext& context, const vl_json::Value& input);  // option_tools.cpp
ToolResult search_photos_tool(ToolContext& context, const vl_json::Value& input);  // photo_tools.cpp
ToolResult use_photo_tool(ToolContext& context, const vl_json::Value& input);      // photo_tools.cpp
ToolResult search_music_tool(ToolContext& context, const vl_json::Value& input);    // music_library_tools.cpp
ToolResult use_music_tool(ToolContext& context, const vl_json::Value& input);       // music_library_tools.cpp
ToolResult favorite_music_tool(ToolContext& context, const vl_json::Value& input);  // music_library_tools.cpp
ToolResult import_file_tool(ToolContext& context, const vl_json::Value& input);     // import_tool.cpp

}  // namespace vl_agent::tools
