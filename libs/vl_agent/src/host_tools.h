#pragma once
// The project tools whose work the host does: the options, saved presets, photos and music from
// the libraries, and files imported into the project's assets.

#include "vl_agent/host.h"
#include "vl_agent/tool_entry.h"

#include <functional>
#include <string_view>

namespace vl_agent::tools {

// A library the host searches: the answer's key for its list (also the summary's word for its
// entries) and the library's name in the summary.
struct Library {
  std::string_view key;
  std::string_view name;
};

// A search of the library for the call's "query" (empty when not text) through the host:
// the list under the library's key, and the summary
// "Searched {name} for "{query}" ({count} {key})".
ToolResult search_library(ToolContext& context, const vl_json::Value& input, Library library,
                          const std::function<HostResult<vl_json::Value>(Host&, std::string_view query)>& search);
// What the host gave for the library entry named by the call's required "id", through `use`.
HostResult<vl_json::Value> use_library_entry(ToolContext& context, const vl_json::Value& input,
                                             HostResult<vl_json::Value> (Host::*use)(std::string_view id));

ToolResult get_options_tool(ToolContext& context, const vl_json::Value& input);   // option_tools.cpp
ToolResult apply_preset_tool(ToolContext& context, const vl_json::Value& input);  // option_tools.cpp
ToolResult search_photos_tool(ToolContext& context, const vl_json::Value& input);  // photo_tools.cpp
ToolResult use_photo_tool(ToolContext& context, const vl_json::Value& input);      // photo_tools.cpp
ToolResult search_music_tool(ToolContext& context, const vl_json::Value& input);    // music_library_tools.cpp
ToolResult use_music_tool(ToolContext& context, const vl_json::Value& input);       // music_library_tools.cpp
ToolResult favorite_music_tool(ToolContext& context, const vl_json::Value& input);  // music_library_tools.cpp
ToolResult import_file_tool(ToolContext& context, const vl_json::Value& input);     // import_tool.cpp
// search_library and use_library_entry: library_tools.cpp

}  // namespace vl_agent::tools
